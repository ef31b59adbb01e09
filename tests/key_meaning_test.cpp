// The one table of what a key does to a box, under each window's conventions.
#include "key_meaning.h"

#include <gtest/gtest.h>

namespace {

// Named meanings keep each row of the table to one line; a default-constructed KeyMeaning is what
// a window must give for a key it ignores.
constexpr KeyMeaning kNothing{};
constexpr KeyMeaning kUndo{KeyAction::Undo};
constexpr KeyMeaning kRedo{KeyAction::Redo};
constexpr KeyMeaning kCut{KeyAction::Cut};
constexpr KeyMeaning kPaste{KeyAction::Paste};

// Deletion meanings differ only by how far they reach, so this pairs the Delete action with that
// extent, such as WordBackwards for Ctrl+Backspace.
constexpr KeyMeaning Deleting(Deletion deletion) {
    return {KeyAction::Delete, deletion};
}

// One row of the table: a key press and what it must mean under the Qt, Windows and browser
// conventions. Rows differ where the windows disagree, as with Alt+Backspace, written
// {EditKey::Backspace, false, false, true}, which only Windows reads as Undo, or Ctrl+Y and
// Ctrl+Shift+Z, which Windows leaves alone, or Ctrl+K, which only Qt reads as deleting to the
// line's end.
struct KeyCase {
    const char* name;
    KeyPress press;  // key, Ctrl, Shift, Alt
    KeyMeaning qt;
    KeyMeaning windows;
    KeyMeaning browser;
};

// clang-format off
const KeyCase kKeyCases[] = {
    {"Backspace", {EditKey::Backspace}, Deleting(Deletion::Backwards), Deleting(Deletion::Backwards), Deleting(Deletion::Backwards)},
    {"Shift+Backspace", {EditKey::Backspace, false, true}, Deleting(Deletion::Backwards), Deleting(Deletion::Backwards), Deleting(Deletion::Backwards)},
    {"Ctrl+Backspace", {EditKey::Backspace, true}, Deleting(Deletion::WordBackwards), Deleting(Deletion::WordBackwards), Deleting(Deletion::WordBackwards)},
    {"Alt+Backspace", {EditKey::Backspace, false, false, true}, kNothing, kUndo, kNothing},
    {"Ctrl+Alt+Backspace", {EditKey::Backspace, true, false, true}, kNothing, kNothing, kNothing},
    {"Delete", {EditKey::Delete}, Deleting(Deletion::Forwards), Deleting(Deletion::Forwards), Deleting(Deletion::Forwards)},
    {"Ctrl+Delete", {EditKey::Delete, true}, Deleting(Deletion::WordForwards), Deleting(Deletion::WordForwards), Deleting(Deletion::WordForwards)},
    {"Shift+Delete", {EditKey::Delete, false, true}, kCut, kCut, kCut},
    {"Shift+Insert", {EditKey::Insert, false, true}, kPaste, kPaste, kPaste},
    {"Insert", {EditKey::Insert}, kNothing, kNothing, kNothing},
    {"Enter", {EditKey::Enter}, KeyMeaning{KeyAction::LineBreak}, KeyMeaning{KeyAction::LineBreak}, KeyMeaning{KeyAction::LineBreak}},
    {"Ctrl+Enter", {EditKey::Enter, true}, kNothing, kNothing, kNothing},
    {"Ctrl+Z", {EditKey::Z, true}, kUndo, kUndo, kUndo},
    {"Ctrl+Shift+Z", {EditKey::Z, true, true}, kRedo, kNothing, kRedo},
    {"Ctrl+Alt+Z", {EditKey::Z, true, false, true}, kNothing, kNothing, kNothing},
    {"Ctrl+Y", {EditKey::Y, true}, kRedo, kNothing, kRedo},
    {"Ctrl+X", {EditKey::X, true}, kCut, kCut, kCut},
    {"Ctrl+V", {EditKey::V, true}, kPaste, kPaste, kPaste},
    {"Ctrl+K", {EditKey::K, true}, Deleting(Deletion::LineForwards), kNothing, kNothing},
    {"Z alone", {EditKey::Z}, kNothing, kNothing, kNothing},
    {"another key", {EditKey::Other, true}, kNothing, kNothing, kNothing},
};
// clang-format on

TEST(KeyMeaning, EachWindowReadsAKeyByItsConventions) {
    // Every row is checked against all three tables; EXPECT_EQ goes on after a mismatch, so one
    // run reports each wrong row, named by its key and its window.
    for (const KeyCase& key : kKeyCases) {
        EXPECT_EQ(MeaningOf(key.press, kQtKeys), key.qt) << key.name << " in Qt";
        EXPECT_EQ(MeaningOf(key.press, kWindowsKeys), key.windows) << key.name << " on Windows";
        EXPECT_EQ(MeaningOf(key.press, kBrowserKeys), key.browser) << key.name << " in a browser";
    }
}

}  // namespace

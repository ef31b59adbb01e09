#pragma once

// The contract of a box, as one table that every window runs: each case
// writes a box's first text through the window's code, selects in the native
// control, carries out one route on it natively and reads the result back from
// the native control. A window joins by giving a WindowDriver (window_driver.h).

#include "controls.h"
#include "native_controls.h"

#include <cstdint>
#include <string_view>

// New acts go at the end: the page's driver knows them by number.
enum class Act : std::uint8_t {
    Type,                   // one key press for each character of the input; "\r\n" is Enter
    Paste,                  // the input on the clipboard, then the paste command
    Outside,                // an assistive tool or another program writes the whole input, in-process
    Backspace,              // the key, once
    Delete,                 // the key, once
    Cut,                    // the cut command
    TypeThenUndo,           // typed as Type, then the undo command
    Compose,                // an input method commits the input at once
    TypeThenUndoRedo,       // typed as Type, then undo, then redo (where undo toggles, undo again)
    ReadOnlyThenType,       // another program makes the box read-only, then the input is typed as Type
    ReadOnlyThenOutside,    // another program makes the box read-only, then writes the whole input
    DeleteWordBackwards,    // Ctrl+Backspace, once
    DeleteWordForwards,     // Ctrl+Delete, once
    OutsideInsert,          // another program inserts the input at unit `selection.position`, not at the caret
    Undo,                   // the undo command
    Redo,                   // the redo command (where undo toggles, undo again)
    TwoBackspacesThenUndo,  // Backspace twice, then the undo command
    ComposeDeletingBefore,  // an input method deletes the unit before the caret: an empty commit over it
    PreeditThenCancel,      // an input method shows the input as a pre-edit over the selection, then cancels it
    BehindThenType,         // the input is written into the control with no route that announces it, then End, "5"
};

// The windows, for a case that one of them cannot carry out: the page in
// every browser, or in Firefox alone.
enum class Window : std::uint8_t { InMemory = 1, Qt = 2, Win32 = 4, Page = 8, PageInFirefox = 16 };

struct RouteCase {
    const char* name;
    Box box;  // MaxLength 3 for txtd, 2 for txtH
    std::u16string_view before;
    Selection selection;  // in UTF-16 units, line breaks as CR LF
    Act act;
    std::u16string_view input;
    std::u16string_view after;
    int changes;  // Change events of the box
    // The windows that cannot carry the case out natively, and why: their
    // tests report it skipped with the reason, never passed.
    std::uint8_t skippedOn = 0;
    const char* whySkipped = nullptr;
};

// clang-format off
inline constexpr RouteCase kRouteCases[] = {
    {"a key into a full box", txtd(0), u"255", {3, 3}, Act::Type, u"1", u"255", 0},
    {"keys up to MaxLength", txtd(0), u"", {0, 0}, Act::Type, u"7891", u"789", 3},
    {"a key over the selection", txtH(0), u"FF", {0, 1}, Act::Type, u"1", u"1F", 1},
    {"an emoji with one unit of room", txtd(1), u"12", {2, 2}, Act::Type, u"\U0001F600", u"12", 0},
    {"an emoji with room", txtd(1), u"1", {1, 1}, Act::Type, u"\U0001F600", u"1\U0001F600", 1},
    {"an emoji over one unit of a full box", txtd(1), u"255", {0, 1}, Act::Type, u"\U0001F600", u"255", 0},
    {"a soft hyphen into a full box", txtd(2), u"255", {3, 3}, Act::Type, u"\u00AD", u"255", 0},
    {"a zero-width joiner with room", txtH(2), u"F", {1, 1}, Act::Type, u"\u200D", u"F\u200D", 1},
    {"Enter with one unit of room", txtd(0), u"10", {2, 2}, Act::Type, u"\r\n", u"10", 0},
    {"Enter with two units of room", txtd(0), u"1", {1, 1}, Act::Type, u"\r\n", u"1\r\n", 1},
    {"a paste cut before a CR LF", txtd(0), u"", {0, 0}, Act::Paste, u"\r\n\r\n", u"\r\n", 1},
    {"a paste's lone LF and CR", txtd(0), u"", {0, 0}, Act::Paste, u"1\n2\r3", u"1\r\n", 1},
    {"a paste cut before a pair", txtd(0), u"1", {1, 1}, Act::Paste, u"7\U0001F600", u"17", 1},
    {"a paste over the selection", txtH(1), u"FF", {0, 2}, Act::Paste, u"1a2", u"1a", 1},
    {"a paste of which nothing fits", txtH(1), u"FF", {0, 1}, Act::Paste, u"\r\n", u"FF", 0},
    {"another program's text, cut", txtd(1), u"12", {2, 2}, Act::Outside, u"1e999", u"1e9", 1},
    {"another program's CR LF kept whole", txtd(1), u"12", {2, 2}, Act::Outside, u"12\r\n", u"12", 0},
    {"another program's pair kept whole", txtH(1), u"F", {1, 1}, Act::Outside, u"F\U0001F600", u"F", 0},
    {"another program's same text", txtd(1), u"12", {2, 2}, Act::Outside, u"12", u"12", 0},
    {"another program empties the box", txtd(1), u"12", {2, 2}, Act::Outside, u"", u"", 1},
    {"Backspace after a CR LF", txtd(2), u"1\r\n", {3, 3}, Act::Backspace, u"", u"1", 1},
    {"Delete before a CR LF", txtd(2), u"1\r\n", {1, 1}, Act::Delete, u"", u"1", 1},
    {"Backspace after an emoji", txtd(2), u"1\U0001F600", {3, 3}, Act::Backspace, u"", u"1", 1},
    {"a cut that ends inside a pair", txtd(2), u"1\U0001F600", {0, 2}, Act::Cut, u"", u"", 1},
    {"undo past MaxLength", txtd(1), u"1e999", {0, 5}, Act::TypeThenUndo, u"7", u"7", 1},
    {"undo within MaxLength", txtd(1), u"25", {2, 2}, Act::TypeThenUndo, u"5", u"25", 2},
    {"two typed keys then undo", txtd(1), u"", {0, 0}, Act::TypeThenUndo, u"12", u"", 3},
    {"redo within MaxLength", txtd(1), u"25", {2, 2}, Act::TypeThenUndoRedo, u"5", u"255", 3},
    {"an input method's commit, cut like a paste", txtd(1), u"1", {1, 1}, Act::Compose, u"a\U0001F600b", u"1a", 1},
    {"an input method's commit of which nothing fits", txtd(1), u"12", {2, 2}, Act::Compose, u"\U0001F600", u"12", 0},
    {"a paste that a NUL ends", txtd(0), u"", {0, 0}, Act::Paste, {u"4\0" u"5", 3}, u"4", 1,
     static_cast<std::uint8_t>(Window::PageInFirefox), "Firefox's clipboard drops a NUL: the paste never carries it"},
    {"a paste's halves in the wrong order", txtd(0), u"1", {1, 1}, Act::Paste, u"\xDE00\xD83D" u"2", u"12", 1,
     static_cast<std::uint8_t>(Window::Page), "a browser's clipboard holds no lone half: each becomes U+FFFD"},
    {"an empty paste over the selection", txtd(0), u"255", {0, 3}, Act::Paste, u"", u"255", 0},
    {"a paste of a lone half over the selection", txtH(0), u"FF", {0, 2}, Act::Paste, u"\xD83D", u"FF", 0,
     static_cast<std::uint8_t>(Window::Page), "a browser's clipboard holds no lone half: each becomes U+FFFD"},
    {"a paste's line separator", txtd(0), u"", {0, 0}, Act::Paste, u"1\u20282", u"1\r\n", 1},
    {"another program's paragraph separator and frame mark", txtd(1), u"", {0, 0}, Act::Outside, u"\u2029\uFDD0", u"\r\n", 1},
    {"a key into a read-only box", txtd(0), u"12", {2, 2}, Act::ReadOnlyThenType, u"3", u"12", 0},
    {"another program writes a read-only box", txtd(0), u"12", {2, 2}, Act::ReadOnlyThenOutside, u"7", u"7", 1},
    {"Ctrl+Delete takes the word after the caret", txtd(0), u"255", {0, 0}, Act::DeleteWordForwards, u"", u"", 1},
    {"Ctrl+Backspace takes the word before the caret", txtd(2), u"1 2", {3, 3}, Act::DeleteWordBackwards, u"", u"1 ", 1},
    {"another program inserts inside a pair", txtd(1), u"\U0001F600", {1, 1}, Act::OutsideInsert, u"1", u"\U0001F6001", 1},
    {"another program inserts past the end", txtd(1), u"12", {5, 5}, Act::OutsideInsert, u"1", u"12", 0,
     static_cast<std::uint8_t>(Window::Win32) | static_cast<std::uint8_t>(Window::Page),
     "EM_SETSEL keeps a place inside the text, and a page is written a whole value: nothing inserts past the end"},
    {"two Backspaces then undo", txtd(0), u"255", {3, 3}, Act::TwoBackspacesThenUndo, u"", u"255", 3},
    {"an input method's deletion of one half of a pair", txtd(1), u"1\U0001F600", {3, 3}, Act::ComposeDeletingBefore, u"", u"1", 1,
     static_cast<std::uint8_t>(Window::PageInFirefox) | static_cast<std::uint8_t>(Window::Win32),
     "Firefox's test input method composes only over the selection, and IMM32 replaces text outside a composition only "
     "by a reconversion, which wine's input method never starts: neither can take units before the caret"},
    {"a pre-edit over the selection, cancelled", txtd(0), u"255", {0, 3}, Act::PreeditThenCancel, u"1", u"255", 0},
    {"a write behind the box's back, then a key", txtd(0), u"", {0, 0}, Act::BehindThenType, u"1234", u"123", 1},
};
// clang-format on

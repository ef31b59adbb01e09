/*
 * Turns a key press, under a window's platform conventions, into the one edit it makes to a box's
 * text, or into no edit when the key leaves the text alone. A single switch over the key tests its
 * modifiers and conventions. Deleting builds the meanings that remove text in a given direction.
 * Every other case returns a default KeyMeaning, whose action is None.
 */
#include "key_meaning.h"

namespace {

KeyMeaning Deleting(Deletion deletion) {
    return {KeyAction::Delete, deletion};
}

}  // namespace

KeyMeaning MeaningOf(KeyPress press, KeyConventions conventions) {
    // Both flags require Alt to be up, so any press with Alt held means nothing, except
    // Alt+Backspace. Shift is tested key by key.
    const bool control = press.control && !press.alt;
    const bool plain = !press.control && !press.alt;
    switch (press.key) {
    case EditKey::Backspace:
        // Shift is not tested here, so Alt+Shift+Backspace undoes too when the conventions allow
        // it.
        if (press.alt && !press.control) {
            return conventions.altBackspaceUndoes ? KeyMeaning{KeyAction::Undo} : KeyMeaning{};
        }
        if (control && !press.shift) {
            return Deleting(Deletion::WordBackwards);
        }
        // Shift is ignored here: Shift+Backspace still deletes backwards, while
        // Ctrl+Shift+Backspace means nothing.
        return plain ? Deleting(Deletion::Backwards) : KeyMeaning{};
    case EditKey::Delete:
        if (plain && press.shift) {
            return conventions.shiftKeysEditClipboard ? KeyMeaning{KeyAction::Cut} : KeyMeaning{};
        }
        if (control && !press.shift) {
            return Deleting(Deletion::WordForwards);
        }
        return plain ? Deleting(Deletion::Forwards) : KeyMeaning{};
    case EditKey::Insert:
        return plain && press.shift && conventions.shiftKeysEditClipboard ? KeyMeaning{KeyAction::Paste} : KeyMeaning{};
    case EditKey::Enter:
        return plain ? KeyMeaning{KeyAction::LineBreak} : KeyMeaning{};
    case EditKey::K:
        return control && !press.shift && conventions.controlKDeletesToEnd ? Deleting(Deletion::LineForwards)
                                                                           : KeyMeaning{};
    case EditKey::V:
        return control && !press.shift ? KeyMeaning{KeyAction::Paste} : KeyMeaning{};
    case EditKey::X:
        return control && !press.shift ? KeyMeaning{KeyAction::Cut} : KeyMeaning{};
    case EditKey::Y:
        return control && !press.shift && conventions.controlYRedoes ? KeyMeaning{KeyAction::Redo} : KeyMeaning{};
    case EditKey::Z:
        // Where Ctrl+Shift+Z does not redo, it means nothing rather than falling through to the
        // undo below.
        if (control && press.shift) {
            return conventions.controlShiftZRedoes ? KeyMeaning{KeyAction::Redo} : KeyMeaning{};
        }
        return control ? KeyMeaning{KeyAction::Undo} : KeyMeaning{};
    case EditKey::Other:
        break;
    }
    return {};
}

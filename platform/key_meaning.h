#pragma once

#include "admission.h"

#include <cstdint>

// A key that may edit a box, as a backend names its native key, with the
// modifiers held. Every other key (moving, selecting, copying) is Other: the
// control handles it and the text does not change.
enum class EditKey : std::uint8_t { Backspace, Delete, Insert, Enter, K, V, X, Y, Z, Other };

struct KeyPress {
    EditKey key = EditKey::Other;
    bool control = false;
    bool shift = false;
    bool alt = false;
};

// What a window's users expect of its keys, where platforms differ.
struct KeyConventions {
    bool controlYRedoes;          // Ctrl+Y
    bool controlShiftZRedoes;     // Ctrl+Shift+Z
    bool altBackspaceUndoes;      // Alt+Backspace
    bool controlKDeletesToEnd;    // Ctrl+K: the rest of the line, as Emacs's keys in Qt's text edit
    bool shiftKeysEditClipboard;  // Shift+Delete cuts and Shift+Insert pastes
};

// Qt's text edit on Linux, the Windows edit control, and a browser's text area.
inline constexpr KeyConventions kQtKeys{true, true, false, true, true};
inline constexpr KeyConventions kWindowsKeys{false, false, true, false, true};
inline constexpr KeyConventions kBrowserKeys{true, true, false, false, true};

enum class KeyAction : std::uint8_t { None, Undo, Redo, Cut, Paste, Delete, LineBreak };

struct KeyMeaning {
    KeyAction action = KeyAction::None;
    Deletion deletion = Deletion::Backwards;  // for KeyAction::Delete

    friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

// The one table of what a key does to a box's text.
KeyMeaning MeaningOf(KeyPress press, KeyConventions conventions);

#pragma once

#include "types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Every way that text reaches or leaves a box, as a backend translates its
// native events.
enum class EntryRoute : std::uint8_t {
    Typed,     // a key that types a character, Enter's line break included
    Pasted,    // a paste or a drop
    Composed,  // an input method's committed text, whole
    Outside,   // another program's or an assistive tool's write
    History,   // an undo or redo step
    Deleted,   // a deletion or a cut
};

// The units [from, to) of a box's text, every line break as CR LF, and what
// replaces them.
struct TextEdit {
    std::size_t from = 0;
    std::size_t to = 0;
    Text inserted;

    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// Backspace, Delete, their Ctrl forms that take a word, a deletion to the
// start or end of the line, or a cut.
enum class Deletion : std::uint8_t {
    Backwards,
    Forwards,
    WordBackwards,
    WordForwards,
    LineBackwards,
    LineForwards,
    Selection
};

// What a deletion proposes to take from `text`, whose selection is
// [from, to): the selection, or where there is none Backspace's unit before
// the caret, Delete's unit after it, Ctrl+Backspace's word before the caret
// (the blanks before the caret and the word before them) or Ctrl+Delete's
// (the rest of the word the caret is in and the blanks after it), or the
// line's units before or after the caret, up to a line break. Admit widens
// it to whole characters.
TextEdit ProposedDeletion(std::u16string_view text, std::size_t from, std::size_t to, Deletion deletion);

// The edit that turns `before` into `after`, as small as their shared start
// and end allow: what a window that only learns the new text proposes.
TextEdit DifferenceOf(std::u16string_view before, std::u16string_view after);
// The same, for a window that knows where the edit was made: where equal
// units let it stand further back, it moves back while it starts after
// `start` and ends after `end` (a deletion from a caret forwards: both the
// caret; backwards: 0 and the caret).
TextEdit DifferenceOf(std::u16string_view before, std::u16string_view after, std::size_t start, std::size_t end);

// Units typed one at a time, as a keyboard's messages bring them, made into
// the characters they type: a high surrogate waits in `pending` for its low
// half, and a half without its other half types nothing.
std::optional<Text> TypedCharacter(char16_t& pending, char16_t unit);

// What the window description says of a box that bears on its text.
struct BoxRules {
    int maxLength = 0;  // 0: no limit
    bool multiLine = false;
    bool readOnly = false;  // set on the control by another program
};

// What of a proposed edit of `text` goes in: the edit whole, cut to fit, or
// nothing (no value). The one place of the rules by which a box takes text:
// MaxLength in UTF-16 units with a line break as two, a typed character or
// an undo step whole or not at all, other text cut to what fits (an input
// method's commit like a paste), a paste ended by a NUL, Enter in a box of
// one line refused, a read-only box changed by other programs only, a range
// outside the text refused, and never one half of a surrogate pair or of a
// CR LF put in, left or taken away.
std::optional<TextEdit> Admit(BoxRules box, std::u16string_view text, EntryRoute route, TextEdit proposed);

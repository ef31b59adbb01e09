#pragma once

#include "types.h"

#include <cstddef>
#include <string_view>

// MaxLength counts UTF-16 units, a line break as the two units CR LF.

// The units that may replace `selected` of a text of `length` units in a box
// whose MaxLength is `maxLength` (0: no limit).
std::size_t RoomIn(std::size_t length, std::size_t selected, int maxLength);

// How many units of `insertion` go in where `room` units are free: as many as
// fit, but never only one half of a surrogate pair or of a CR LF.
std::size_t FittingLength(std::u16string_view insertion, std::size_t room);

// Whether a box takes `unit` as a line break (CR LF counts once): CR, LF, the
// line and paragraph separators, and the two noncharacters that a Qt document
// keeps as its frames' marks. A Qt document can hold none of the last four as
// a character, so every window makes each of them a break.
constexpr bool IsLineBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\n' || unit == u'\u2028' || unit == u'\u2029' || unit == u'\uFDD0' ||
           unit == u'\uFDD1';
}

// Pasted text with every line break as CR LF.
Text WithCrLfLineBreaks(std::u16string_view text);

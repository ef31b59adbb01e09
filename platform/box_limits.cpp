/*
 * Works out how much of an insertion a box's MaxLength lets in, counted in UTF-16 units, and turns
 * pasted line breaks into the CR LF form that the limit counts. RoomIn gives the free units, and
 * FittingLength trims an insertion to them without splitting a pair.
 */
#include "box_limits.h"

#include <algorithm>
#include <limits>

std::size_t RoomIn(std::size_t length, std::size_t selected, int maxLength) {
    if (maxLength <= 0) {
        return std::numeric_limits<std::size_t>::max();
    }
    // A selection larger than the text counts as the whole text, so kept never wraps below zero.
    // With length 10, selected 4 and maxLength 8, kept is 6 and the room is 2.
    const std::size_t kept = length - std::min(selected, length);
    const auto limit = static_cast<std::size_t>(maxLength);
    return kept < limit ? limit - kept : 0;
}

std::size_t FittingLength(std::u16string_view insertion, std::size_t room) {
    std::size_t end = std::min(room, insertion.size());
    if (end == 0 || end == insertion.size()) {
        return end;
    }
    const char16_t last = insertion[end - 1];
    const char16_t next = insertion[end];
    const bool splitsPair =
        (last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) || (last == u'\r' && next == u'\n');
    // Backing off one unit keeps a pair whole: "a\r\n" with room 2 yields 1.
    return splitsPair ? end - 1 : end;
}

Text WithCrLfLineBreaks(std::u16string_view text) {
    Text result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLineBreak(text[i])) {
            result += u"\r\n";
            // CR followed by LF is one break, so the LF is skipped; a lone CR, LF or separator
            // becomes CR LF, so "a\rb" grows to four units.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

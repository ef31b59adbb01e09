#pragma once

#include "types.h"

#include <cstddef>
#include <string_view>

// Text routines. Positions start at 1 and count UTF-16 units.

// The first `count` units, or the whole text if it is shorter.
Text LeftOf(std::u16string_view text, std::size_t count);
// The last `count` units, or the whole text if it is shorter.
Text RightOf(std::u16string_view text, std::size_t count);
// Position of the first exact match of `sought` at or after `start`, else 0.
// An empty `sought` is found at `start` while `start` is within the text or
// just past its end. A `start` below 1 is a run-time error.
Long FindIn(Long start, std::u16string_view searched, std::u16string_view sought);
Long LengthOf(std::u16string_view text);
// Upper-cases each unit on its own by Unicode's simple mapping; the length
// never changes.
Text UpperOf(std::u16string_view text);

#pragma once

#include "types.h"

#include <cstddef>
#include <string_view>

// A box's text as the program counts it (each line break CR LF) and as a
// page's text area holds it (each line break one LF), and positions between
// the two.

Text PageTextOf(std::u16string_view text);
// Every LF the page holds is a CR LF to the program.
Text TextOfPage(std::u16string_view pageText);
// Where unit `unit` of the program's text stands in `pageText`, the page form
// of that text; inside a CR LF counts as before it.
std::size_t PagePosition(std::u16string_view pageText, std::size_t unit);
// The unit of the program's text where position `page` of `pageText` stands.
std::size_t UnitPosition(std::u16string_view pageText, std::size_t page);

/*
 * Finds whether a text has code units from U+0300 up, and derives an unkerned font that is
 * unshaped unless asked.
 */
#include "box_font.h"

#include <algorithm>

bool NeedsShaping(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit >= u'\u0300'; });
}

QFont DocumentFont(QFont font, bool shaped) {
    font.setKerning(false);
    // Clearing the flag first lets a font that already prefers no shaping still shape.
    const auto strategy = static_cast<QFont::StyleStrategy>(font.styleStrategy() & ~QFont::PreferNoShaping);
    font.setStyleStrategy(shaped ? strategy : static_cast<QFont::StyleStrategy>(strategy | QFont::PreferNoShaping));
    return font;
}

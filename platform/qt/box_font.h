#pragma once

#include <QFont>

#include <string_view>

// Whether a box's text needs shaping: below U+0300 there are no marks to
// place and no letters that join, and each character is its own glyph.
[[nodiscard]] bool NeedsShaping(std::u16string_view text);

// The font a box's document lays its text out in: the box's own, without
// kerning, as an edit control draws its text, and unshaped unless `shaped`.
// Without kerning, shaped and unshaped text look the same where both can
// lay it out; unshaped, a key costs about a tenth less.
[[nodiscard]] QFont DocumentFont(QFont font, bool shaped);

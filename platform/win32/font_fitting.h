#pragma once

#include <windows.h>

#include <functional>
#include <string_view>
#include <vector>

// A text that a font must show whole, and the room it has, in pixels.
struct TextInRoom {
    std::u16string_view text;
    SIZE room;
};

// The font that `make` gives at `pixelHeight`, or, where the face the system
// found for it is too wide or tall, at the largest smaller height (down to
// half) at which every text fits its room on one line.
HFONT FittingFont(const std::function<HFONT(int pixelHeight)>& make, int pixelHeight,
                  const std::vector<TextInRoom>& texts);

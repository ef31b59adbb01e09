#include "font_fitting.h"

#include "win32_calls.h"

#include <algorithm>

namespace {

bool AllFit(HDC screen, HFONT font, const std::vector<TextInRoom>& texts) {
    const HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    const bool fit = std::ranges::all_of(texts, [&](const TextInRoom& text) {
        SIZE extent{};
        GetTextExtentPoint32W(screen, reinterpret_cast<const wchar_t*>(text.text.data()),
                              static_cast<int>(text.text.size()), &extent);
        // An edit control wraps a line as wide as its room, and the caret
        // takes a pixel; below the baseline these texts draw nothing.
        return extent.cx < text.room.cx && metrics.tmAscent <= text.room.cy;
    });
    SelectObject(screen, previous);
    return fit;
}

}  // namespace

HFONT FittingFont(const std::function<HFONT(int pixelHeight)>& make, int pixelHeight,
                  const std::vector<TextInRoom>& texts) {
    HDC screen = Checked(GetDC(nullptr), "GetDC");
    HFONT font = make(pixelHeight);
    for (int height = pixelHeight - 1; height >= pixelHeight / 2 && !AllFit(screen, font, texts); --height) {
        DeleteObject(font);
        font = make(height);
    }
    ReleaseDC(nullptr, screen);
    return font;
}

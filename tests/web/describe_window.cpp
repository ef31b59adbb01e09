// Prints Brenlo's window description as JSON, places and sizes in pixels, so
// that the browser's tests hold the page to the same data it was built from.
#include "brenlo_window.h"
#include "window_description.h"

#include <cstdio>
#include <string>

namespace {

std::string Json(std::u16string_view text) {
    std::string json = "\"";
    for (const char16_t unit : text) {
        if (unit == u'"' || unit == u'\\') {
            json += '\\';
        }
        if (unit < 0x80) {
            json += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
            json += escaped;
        }
    }
    return json + "\"";
}

// A kind outside the three listed prints as an empty string.
const char* KindOf(ControlClass kind) {
    switch (kind) {
    case ControlClass::TextBox:
        return "TextBox";
    case ControlClass::Label:
        return "Label";
    case ControlClass::PictureBox:
        return "PictureBox";
    }
    return "";
}

}  // namespace

int main() {
    const FormDescription& form = BrenloWindow();
    // The client size and every place and size below pass through PixelsOf, so the output is in
    // pixels and not in the description's own units.
    std::printf("{\"caption\": %s, \"width\": %d, \"height\": %d, \"controls\": [\n", Json(form.caption).c_str(),
                PixelsOf(form.clientWidth), PixelsOf(form.clientHeight));
    for (std::size_t place = 0; place < form.controls.size(); ++place) {
        const ControlDescription& c = form.controls[place];
        // A control in an array has its index appended, so txtd with index 1 is printed as
        // "txtd(1)", while one with no index keeps its bare name.
        const std::string name = std::string(c.name) + (c.index ? "(" + std::to_string(*c.index) + ")" : std::string());
        // Each entry except the last is followed by a comma, which keeps the array valid JSON, and
        // fontPixels is 0 for a control without a font.
        std::printf(
            "  {\"place\": %zu, \"name\": \"%s\", \"kind\": \"%s\", \"left\": %d, \"top\": %d, \"width\": %d, "
            "\"height\": %d, \"text\": %s, \"tabIndex\": %d, \"maxLength\": %d, \"accessibleName\": %s, "
            "\"accessibleDescription\": %s, \"fontPixels\": %d}%s\n",
            place, name.c_str(), KindOf(c.kind), PixelsOf(c.left), PixelsOf(c.top), PixelsOf(c.width),
            PixelsOf(c.height), Json(c.text).c_str(), c.tabIndex, c.maxLength, Json(c.accessibleName).c_str(),
            Json(c.accessibleDescription).c_str(), c.font != nullptr ? c.font->pixelHeight : 0,
            place + 1 < form.controls.size() ? "," : "");
    }
    std::printf("]}\n");
}

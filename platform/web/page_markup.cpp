#include "page_markup.h"

#include "native_text.h"
#include "spoken_colour.h"
#include "window_description.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// What stands after the face a description asks for: Liberation Sans has
// Arial's metrics, and every caption and three digits fit with either.
constexpr std::string_view kFallbackFonts = "'Liberation Sans', Arial, Helvetica, sans-serif";

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Pixels of the description, times the window's scale (--s), which the page
// raises as a whole when its texts would not fit: larger by a minimum font
// size, or wider and taller by the text spacing that users set.
std::string Px(int pixels) {
    return "calc(" + std::to_string(pixels) + "px*var(--s))";
}

// A font's pixels, times the fonts' scale (--f): a minimum font size raises
// it, text spacing does not.
std::string FontPx(int pixels) {
    return "calc(" + std::to_string(pixels) + "px*var(--f))";
}

std::string Place(const ControlDescription& entry) {
    return "left:" + Px(PixelsOf(entry.left)) + ";top:" + Px(PixelsOf(entry.top)) +
           ";width:" + Px(PixelsOf(entry.width)) + ";height:" + Px(PixelsOf(entry.height));
}

std::string Font(const FontDescription& font) {
    // The face goes between single quotes inside a double-quoted attribute.
    std::u16string face;
    for (const char16_t unit : font.face) {
        if (unit != u'\'' && unit != u'"' && unit != u'\\') {
            face += unit;
        }
    }
    std::string style = ";font-family:'" + EscapedForPage(face) + "', " + std::string(kFallbackFonts) +
                        ";font-size:" + FontPx(font.pixelHeight) + ";font-weight:" + std::to_string(font.weight) +
                        ";font-style:" + (font.italic ? "italic" : "normal") + ";text-decoration:";
    if (!font.underline && !font.strikeOut) {
        return style + "none";
    }
    return style + (font.underline ? "underline" : "") + (font.underline && font.strikeOut ? " " : "") +
           (font.strikeOut ? "line-through" : "");
}

// Below the window's width the page lays it out in one column: the
// controls of the rows stay, and each picture box stands below them, in turn,
// at the rows' left edge and as far below them as the rows stand from the
// client's left. The page (shell.html) switches to it.
struct NarrowPlaces {
    std::vector<std::pair<int, int>> leftTop;  // by place; the picture boxes' only
    int width = 0, height = 0;
};

NarrowPlaces NarrowLayout(const FormDescription& form) {
    NarrowPlaces narrow{.leftTop = std::vector<std::pair<int, int>>(form.controls.size())};
    int left = form.clientWidth, right = 0, bottom = 0;
    for (const ControlDescription& entry : form.controls) {
        if (entry.kind != ControlClass::PictureBox) {
            left = std::min(left, entry.left);
            right = std::max(right, entry.left + entry.width);
            bottom = std::max(bottom, entry.top + entry.height);
        }
    }
    left = std::min(left, right);
    for (std::size_t control = 0; control < form.controls.size(); ++control) {
        const ControlDescription& entry = form.controls[control];
        if (entry.kind == ControlClass::PictureBox) {
            narrow.leftTop[control] = {left, bottom + left};
            bottom += left + entry.height;
            right = std::max(right, left + entry.width);
        }
    }
    narrow.width = right + left;
    narrow.height = bottom + left;
    return narrow;
}

std::string Style(const ControlDescription& entry, std::pair<int, int> narrow) {
    constexpr std::array<std::string_view, 3> kAlignments{"left", "right", "center"};
    std::string style = Place(entry) + ";text-align:" + std::string(kAlignments.at(static_cast<int>(entry.alignment)));
    if (entry.kind == ControlClass::PictureBox) {
        style += ";--narrow-left:" + Px(PixelsOf(narrow.first)) + ";--narrow-top:" + Px(PixelsOf(narrow.second));
    }
    if (entry.kind == ControlClass::PictureBox && entry.backColour) {
        const Colour colour = *entry.backColour;
        style += ";background-color:rgb(" + std::to_string(colour & 0xFFU) + ", " +
                 std::to_string((colour >> 8U) & 0xFFU) + ", " + std::to_string((colour >> 16U) & 0xFFU) + ")";
    }
    return entry.font != nullptr ? style + Font(*entry.font) : style;
}

// The accessible description; a swatch's carries its first colour.
Text DescriptionOf(const ControlDescription& entry) {
    if (entry.kind == ControlClass::PictureBox && entry.backColour) {
        return SwatchDescription(entry.accessibleDescription, *entry.backColour);
    }
    return Text(entry.accessibleDescription);
}

// The accessible name and, where there is one, the description's element.
std::string Accessible(const ControlDescription& entry, const std::string& place) {
    std::string attributes;
    if (!entry.accessibleName.empty()) {
        attributes += " aria-label=\"" + EscapedForPage(entry.accessibleName) + "\"";
    }
    if (!DescriptionOf(entry).empty()) {
        attributes += " aria-describedby=\"description-" + place + "\"";
    }
    return attributes;
}

// Read-only until the page's script holds the box's edits for the program
// (shell.html): without script, nothing gets past the rules.
std::string Box(const std::string& attributes, std::u16string_view text) {
    const Text page = kPageText.NativeOf(text);
    // The parser drops a line break that opens a text area's content.
    return "<textarea class=\"box\"" + attributes +
           " tabindex=\"0\" readonly spellcheck=\"false\" autocomplete=\"off\" autocapitalize=\"off\""
           " autocorrect=\"off\">" +
           (page.starts_with(u'\n') ? "\n" : "") + EscapedForPage(page) + "</textarea>\n";
}

std::string Control(const ControlDescription& entry, std::size_t control, std::pair<int, int> narrow) {
    const std::string place = std::to_string(control);
    const std::string attributes =
        " data-control=\"" + place + "\" style=\"" + Style(entry, narrow) + "\"" + Accessible(entry, place);
    std::string markup;
    switch (entry.kind) {
    case ControlClass::TextBox:
        markup = Box(attributes, entry.text);
        break;
    case ControlClass::Label:
        markup = "<div class=\"label\"" + attributes + ">" + EscapedForPage(entry.text) + "</div>\n";
        break;
    case ControlClass::PictureBox:
        markup = "<div class=\"swatch\"" + attributes + " role=\"img\" tabindex=\"0\"></div>\n";
        break;
    }
    if (const Text description = DescriptionOf(entry); !description.empty()) {
        markup +=
            "<span class=\"unseen\" id=\"description-" + place + "\">" + EscapedForPage(description) + "</span>\n";
    }
    return markup;
}

}  // namespace

std::string EscapedForPage(std::u16string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        switch (unit) {
        case u'&':
            out += "&amp;";
            continue;
        case u'<':
            out += "&lt;";
            continue;
        case u'>':
            out += "&gt;";
            continue;
        case u'"':
            out += "&quot;";
            continue;
        default:
            break;
        }
        const bool pair =
            unit >= 0xD800 && unit < 0xDC00 && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] < 0xE000;
        if (pair) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[++at] - 0xDC00));
        } else {
            // A lone surrogate has no UTF-8 form: the replacement character stands for it.
            AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
        }
    }
    return out;
}

Text SwatchDescription(std::u16string_view description, Colour colour) {
    const Text spoken = SpokenColour(colour);
    return description.empty() ? spoken : Text(description) + u": " + spoken;
}

std::string WindowMarkup(const FormDescription& form) {
    const NarrowPlaces narrow = NarrowLayout(form);
    std::string markup = "<div class=\"window\" id=\"window\" style=\"--narrow-width:" + Px(PixelsOf(narrow.width)) +
                         ";--narrow-height:" + Px(PixelsOf(narrow.height)) +
                         "\">\n<div class=\"caption\" id=\"caption\">" + EscapedForPage(form.caption) +
                         "</div>\n<div class=\"client\" id=\"client\" role=\"group\" aria-labelledby=\"caption\""
                         " style=\"width:" +
                         Px(PixelsOf(form.clientWidth)) + ";height:" + Px(PixelsOf(form.clientHeight)) + "\">\n";
    // In tab order, which a screen reader's reading order then follows.
    std::vector<std::size_t> order(form.controls.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        order[place] = place;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return form.controls[a].tabIndex < form.controls[b].tabIndex;
    });
    for (const std::size_t control : order) {
        markup += Control(form.controls[control], control, narrow.leftTop[control]);
    }
    return markup + "</div>\n<div class=\"unseen\" id=\"colour-news\" aria-live=\"polite\"></div>\n</div>";
}

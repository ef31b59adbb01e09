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

// Below the window's width the page lays it out as a grid (shell.html
// switches to it): the controls that overlap across form a column, those that
// overlap down form a row, the columns stand close together, and each picture
// box stands below the rows, in turn, across all columns. A label reaches
// from the first column to its own and stands at its right end, so a column
// heading wider than its boxes does not widen their column.
struct NarrowPlaces {
    std::vector<std::string> areas;  // each control's grid-area, by place
    std::size_t columns = 0;
};

// The place of each extent [first, second) among the runs that overlapping
// extents make, in order.
std::vector<std::size_t> Runs(const std::vector<std::pair<int, int>>& extents) {
    std::vector<std::size_t> order(extents.size());
    for (std::size_t at = 0; at < order.size(); ++at) {
        order[at] = at;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return extents[a] < extents[b]; });
    std::vector<std::size_t> runs(extents.size());
    std::size_t run = 0;
    int end = 0;
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::pair<int, int> extent = extents[order[at]];
        if (at > 0 && extent.first >= end) {
            ++run;
        }
        end = at == 0 ? extent.second : std::max(end, extent.second);
        runs[order[at]] = run;
    }
    return runs;
}

NarrowPlaces NarrowLayout(const FormDescription& form) {
    std::vector<std::size_t> gridded;  // every control but the picture boxes
    std::vector<std::pair<int, int>> across, down;
    for (std::size_t control = 0; control < form.controls.size(); ++control) {
        const ControlDescription& entry = form.controls[control];
        if (entry.kind != ControlClass::PictureBox) {
            gridded.push_back(control);
            across.emplace_back(entry.left, entry.left + entry.width);
            down.emplace_back(entry.top, entry.top + entry.height);
        }
    }
    const std::vector<std::size_t> columns = Runs(across), rows = Runs(down);
    NarrowPlaces narrow{.areas = std::vector<std::string>(form.controls.size())};
    std::size_t nextRow = 1;
    for (std::size_t at = 0; at < gridded.size(); ++at) {
        const bool label = form.controls[gridded[at]].kind == ControlClass::Label;
        narrow.columns = std::max(narrow.columns, columns[at] + 1);
        nextRow = std::max(nextRow, rows[at] + 2);
        narrow.areas[gridded[at]] = std::to_string(rows[at] + 1) + "/" + std::to_string(label ? 1 : columns[at] + 1) +
                                    "/auto/" + std::to_string(columns[at] + 2);
    }
    for (std::size_t control = 0; control < form.controls.size(); ++control) {
        if (form.controls[control].kind == ControlClass::PictureBox) {
            narrow.areas[control] = std::to_string(nextRow++) + "/1/auto/-1";
        }
    }
    return narrow;
}

std::string Style(const ControlDescription& entry, const std::string& narrowArea) {
    constexpr std::array<std::string_view, 3> kAlignments{"left", "right", "center"};
    std::string style = Place(entry) + ";text-align:" + std::string(kAlignments.at(static_cast<int>(entry.alignment))) +
                        ";--narrow-area:" + narrowArea;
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

std::string Control(const ControlDescription& entry, std::size_t control, const std::string& narrow) {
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
    std::string markup =
        "<div class=\"window\" id=\"window\" style=\"--narrow-columns:" + std::to_string(narrow.columns) +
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
        markup += Control(form.controls[control], control, narrow.areas[control]);
    }
    return markup + "</div>\n<div class=\"unseen\" id=\"colour-news\" aria-live=\"polite\"></div>\n</div>";
}

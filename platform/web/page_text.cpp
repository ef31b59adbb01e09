#include "page_text.h"

namespace {

bool CrLfAt(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
}

// Every LF of the page is a CR LF to the program.
std::size_t UnitsOf(char16_t pageUnit) {
    return pageUnit == u'\n' ? 2 : 1;
}

}  // namespace

Text PageTextOf(std::u16string_view text) {
    Text page;
    page.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        at += CrLfAt(text, at) ? 1 : 0;
        page += text[at];
    }
    return page;
}

Text TextOfPage(std::u16string_view pageText) {
    Text text;
    text.reserve(pageText.size());
    for (const char16_t unit : pageText) {
        if (unit == u'\n') {
            text += u'\r';
        }
        text += unit;
    }
    return text;
}

std::size_t PagePosition(std::u16string_view pageText, std::size_t unit) {
    std::size_t page = 0;
    for (std::size_t units = 0; page < pageText.size(); ++page) {
        units += UnitsOf(pageText[page]);
        if (units > unit) {
            break;  // the unit is this character's, or stands between CR and LF: before it
        }
    }
    return page;
}

std::size_t UnitPosition(std::u16string_view pageText, std::size_t page) {
    std::size_t unit = 0;
    for (std::size_t position = 0; position < page && position < pageText.size(); ++position) {
        unit += UnitsOf(pageText[position]);
    }
    return unit;
}

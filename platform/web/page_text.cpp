#include "page_text.h"

namespace {

bool CrLfAt(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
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

std::size_t PagePosition(std::u16string_view text, std::size_t unit) {
    std::size_t page = 0;
    for (std::size_t at = 0; at < unit && at < text.size(); ++at, ++page) {
        if (CrLfAt(text, at)) {
            if (at + 1 == unit) {
                break;  // between CR and LF: before the break
            }
            ++at;
        }
    }
    return page;
}

std::size_t UnitPosition(std::u16string_view text, std::size_t page) {
    std::size_t unit = 0;
    for (std::size_t position = 0; position < page && unit < text.size(); ++position, ++unit) {
        unit += CrLfAt(text, unit) ? 1 : 0;
    }
    return unit;
}

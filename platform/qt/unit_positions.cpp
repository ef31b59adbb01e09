#include "unit_positions.h"

#include "native_text.h"

#include <algorithm>

namespace {

// The breaks a document keeps; it is given an LF.
constexpr NativeText kDocumentText{u"\n\u2029\u2028"};

std::u16string_view ViewOf(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

}  // namespace

Text UnitsOf(QStringView document) {
    return kDocumentText.ProgramOf(ViewOf(document));
}

QString DocumentTextOf(QStringView text) {
    // The document's own frame marks would open frames: each is a break too.
    QString marked = text.toString();
    marked.replace(QChar(0xFDD0), u'\n').replace(QChar(0xFDD1), u'\n');
    return QString::fromStdU16String(kDocumentText.NativeOf(ViewOf(marked)));
}

int DocumentPosition(std::u16string_view units, std::size_t unit) {
    return static_cast<int>(NativeText::NativePosition(units, unit));
}

std::size_t UnitPosition(std::u16string_view units, int documentPosition) {
    return NativeText::UnitPosition(units, static_cast<std::size_t>(std::max(documentPosition, 0)));
}

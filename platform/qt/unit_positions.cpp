#include "unit_positions.h"

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

Text UnitsOf(QStringView document) {
    Text text;
    text.reserve(static_cast<std::size_t>(document.size()));
    for (const QChar c : document) {
        if (IsLineBreak(c)) {
            text += u"\r\n";
        } else {
            text += c.unicode();
        }
    }
    return text;
}

QString DocumentTextOf(QStringView text) {
    QString document = text.toString();
    document.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : document) {
        if (c == u'\r' || c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
            c = u'\n';
        }
    }
    return document;
}

int DocumentPosition(std::u16string_view units, std::size_t unit) {
    int position = 0;
    for (std::size_t at = 0; at < unit && at < units.size(); ++at, ++position) {
        if (units[at] == u'\r' && at + 1 < units.size() && units[at + 1] == u'\n') {
            ++at;
        }
    }
    return position;
}

std::size_t UnitPosition(std::u16string_view units, int documentPosition) {
    std::size_t unit = 0;
    for (int position = 0; position < documentPosition && unit < units.size(); ++position, ++unit) {
        if (units[unit] == u'\r' && unit + 1 < units.size() && units[unit + 1] == u'\n') {
            ++unit;
        }
    }
    return unit;
}

#pragma once

#include "types.h"

#include <QString>

#include <cstddef>
#include <string_view>

// A box's document keeps each line break as one character; the program
// counts it as the two units CR LF. These hand texts and positions to the
// shared conversion (native_text.h) in Qt's types.

// A document's text as the program reads it, every line break as CR LF.
Text UnitsOf(QStringView document);

// A text as a document holds it: CR LF, a lone CR or LF and the document's own
// frame marks U+FDD0 and U+FDD1 each become one line break.
QString DocumentTextOf(QStringView text);

// Where unit `unit` of `units` (a document's text as UnitsOf gives it) falls
// in the document, and back.
int DocumentPosition(std::u16string_view units, std::size_t unit);
std::size_t UnitPosition(std::u16string_view units, int documentPosition);

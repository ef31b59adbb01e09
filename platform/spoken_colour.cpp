#include "spoken_colour.h"

namespace {

void AppendPart(Text& spoken, std::u16string_view name, Colour part) {
    spoken += name;
    spoken += u' ';
    // At most three digits: written from the right without a conversion routine
    // so that no locale or narrow string comes into it.
    char16_t digits[3];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + part % 10U);
        part /= 10U;
    } while (part != 0U);
    while (count > 0)
        spoken += digits[--count];
}

}  // namespace

Text SpokenColour(Colour colour) {
    Text spoken;
    AppendPart(spoken, u"red", colour & 0xFFU);
    spoken += u", ";
    AppendPart(spoken, u"green", (colour >> 8U) & 0xFFU);
    spoken += u", ";
    AppendPart(spoken, u"blue", (colour >> 16U) & 0xFFU);
    return spoken;
}

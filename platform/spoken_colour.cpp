#include "spoken_colour.h"

#include <string_view>

namespace {

void AppendPart(Text& spoken, std::u16string_view name, unsigned part) {
    spoken += name;
    spoken += u' ';
    // Digits written here, not by a library routine, so that no locale comes into them.
    if (part >= 100) {
        spoken += static_cast<char16_t>(u'0' + part / 100);
    }
    if (part >= 10) {
        spoken += static_cast<char16_t>(u'0' + part / 10 % 10);
    }
    spoken += static_cast<char16_t>(u'0' + part % 10);
}

}  // namespace

Text SpokenColour(Colour colour) {
    Text spoken;
    AppendPart(spoken, u"red", colour & 0xFF);
    spoken += u", ";
    AppendPart(spoken, u"green", (colour >> 8) & 0xFF);
    spoken += u", ";
    AppendPart(spoken, u"blue", (colour >> 16) & 0xFF);
    return spoken;
}

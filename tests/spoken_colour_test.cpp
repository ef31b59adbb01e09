#include "spoken_colour.h"
#include "number_routines.h"

#include <gtest/gtest.h>

TEST(SpokenColour, NamesEachPartInOrderWithItsDecimalValue) {
    struct Case {
        Colour colour;
        const char16_t* spoken;
    };
    // clang-format off
    const Case cases[] = {
        {ComposeRGB(255, 0, 255), u"red 255, green 0, blue 255"},
        {ComposeRGB(0, 0, 0), u"red 0, green 0, blue 0"},
        {ComposeRGB(1, 20, 128), u"red 1, green 20, blue 128"},
        {ComposeRGB(100, 9, 10), u"red 100, green 9, blue 10"},
        {0xFF123456U, u"red 86, green 52, blue 18"},  // the top byte is no part of the colour
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(SpokenColour(c.colour), c.spoken) << std::hex << c.colour;
    }
}

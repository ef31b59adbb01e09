/*
 * Checks that SpokenColour reads the low byte as red, the next as green and the third as blue, in
 * decimal: 0x800A01 gives red 1, green 10, blue 128.
 */
#include "spoken_colour.h"

#include <gtest/gtest.h>

TEST(SpokenColourTest, NamesEachPartWithItsDecimalValue) {
    const struct {
        Colour colour;
        std::u16string_view spoken;
    } cases[] = {
        {0xFF00FF, u"red 255, green 0, blue 255"},  {0x000000, u"red 0, green 0, blue 0"},
        {0x800A01, u"red 1, green 10, blue 128"},   {0x0A0964, u"red 100, green 9, blue 10"},
        {0xFF123456, u"red 86, green 52, blue 18"},  // the top byte is no part of the colour
    };
    for (const auto& [colour, spoken] : cases) {
        EXPECT_EQ(SpokenColour(colour), spoken) << std::hex << colour;
    }
}

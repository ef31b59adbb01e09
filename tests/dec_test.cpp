#include "dec.h"

#include <gtest/gtest.h>

TEST(Dec, ReadsOneOrTwoHexDigitsAndRejectsTheRest) {
    struct Case {
        const char16_t* hexin;
        Integer value;
    };
    // clang-format off
    const Case cases[] = {
        {u"", 0},  // both look-ups find the empty text at position 1
        {u"0", 0}, {u"9", 9}, {u"A", 10}, {u"F", 15},
        {u"00", 0}, {u"0F", 15}, {u"F0", 240}, {u"10", 16}, {u"7F", 127}, {u"FF", 255},
        {u"a", -1}, {u"f", -1}, {u"fF", -1}, {u"Ff", -1},  // only the caller upper-cases
        {u"G", -1}, {u"1G", -1}, {u"G1", -1},
        {u" F", -1}, {u"F ", -1}, {u"-1", -1}, {u"+F", -1},  // nothing is trimmed
        {u"\r\n", -1}, {u"1\r\n", -1},
        {u"1Z2", 18}, {u"ABC", 172}, {u"FFFF", 255},  // only the first and last count
    };
    // clang-format on
    for (const Case& c : cases) {
        const Text hexin = c.hexin;
        EXPECT_EQ(Dec(hexin), c.value) << "hexin of length " << hexin.size();
        EXPECT_EQ(hexin, c.hexin) << "the caller's text changed";
    }
}

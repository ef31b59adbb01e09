#include "text_routines.h"
#include "runtime_error.h"

#include <gtest/gtest.h>

TEST(TextRoutines, LeftOfAndRightOfTakeOneEndOrTheWholeShortText) {
    EXPECT_EQ(LeftOf(u"abc", 1), u"a");
    EXPECT_EQ(RightOf(u"abc", 1), u"c");
    EXPECT_EQ(LeftOf(u"x", 1), u"x");
    EXPECT_EQ(RightOf(u"x", 1), u"x");
    EXPECT_EQ(LeftOf(u"", 1), u"");
    EXPECT_EQ(RightOf(u"", 1), u"");
    EXPECT_EQ(RightOf(u"abc", 5), u"abc");
}

TEST(TextRoutines, FindInGivesOneBasedPositionsAndCaseCounts) {
    struct Case {
        Long start;
        const char16_t* searched;
        const char16_t* sought;
        Long position;
    };
    // clang-format off
    const Case cases[] = {
        {1, u"0123456789ABCDEF", u"0", 1},
        {1, u"0123456789ABCDEF", u"F", 16},
        {1, u"0123456789ABCDEF", u"f", 0},
        {1, u"0123456789ABCDEF", u"", 1},  // an empty sought text is found at the start
        {3, u"abc", u"", 3},
        {4, u"abc", u"", 4},
        {5, u"abc", u"", 0},
        {2, u"abab", u"ab", 3},
        {1, u"", u"a", 0},
        {1, u"a\r\nb", u"\n", 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(FindIn(c.start, c.searched, c.sought), c.position)
            << "start " << c.start << ", sought length " << std::u16string_view(c.sought).size();
    }
}

TEST(TextRoutines, FindInRejectsAStartBelowOne) {
    try {
        FindIn(0, u"abc", u"a");
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), RuntimeError::InvalidProcedureCall);
    }
}

TEST(TextRoutines, LengthOfCountsUtf16Units) {
    EXPECT_EQ(LengthOf(u""), 0);
    EXPECT_EQ(LengthOf(u"FF"), 2);
    EXPECT_EQ(LengthOf(u"1\r\n"), 3);
    EXPECT_EQ(LengthOf(u"\U0001F600"), 2);  // a surrogate pair
}

TEST(TextRoutines, UpperOfMapsEachUnitAloneAndKeepsTheLength) {
    struct Case {
        const char16_t* text;
        const char16_t* upper;
    };
    // clang-format off
    const Case cases[] = {
        {u"", u""},
        {u"ff", u"FF"},
        {u"aZ9-+ .", u"AZ9-+ ."},
        {u"\u00e9\u00ff", u"\u00c9\u0178"},  // e acute, y diaeresis outside Latin-1
        {u"\u044f\u03c2", u"\u042f\u03a3"},  // Cyrillic ya, Greek final sigma
        {u"\u01c6", u"\u01c4"},              // dz caron: simple mapping to the capital
        {u"\u00df", u"\u00df"},              // sharp s would grow to "SS": it stays
        {u"\U0001F600", u"\U0001F600"},      // surrogates are left alone
        {u"\u0131", u"I"},                   // dotless i
    };
    // clang-format on
    for (const Case& c : cases) {
        const Text upper = UpperOf(c.text);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(upper.size(), std::u16string_view(c.text).size());
    }
}

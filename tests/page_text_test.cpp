/*
 * Tests the mapping between the program's text, where a line break is CR LF, and the page's text,
 * where it is one LF. Both whole strings and single positions are mapped, in each direction.
 */
#include "page_text.h"

#include <gtest/gtest.h>

TEST(PageText, ALineBreakIsCrLfToTheProgramAndOneLfOnThePage) {
    struct Case {
        const char16_t* text;
        const char16_t* page;
    };
    const Case cases[] = {
        {u"", u""}, {u"FF", u"FF"}, {u"1\r\n2", u"1\n2"}, {u"\r\n\r\n", u"\n\n"}, {u"\U0001F600\r\n", u"\U0001F600\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageTextOf(c.text), c.page);
        // The mapping must round-trip: the page form turns back into exactly the original units.
        EXPECT_EQ(TextOfPage(c.page), c.text);
    }
}

TEST(PageText, PositionsMapBothWaysAcrossLineBreaks) {
    // The page form of "a\r\nb\r\n".
    const std::u16string_view text = u"a\nb\n";
    struct Case {
        std::size_t unit;
        std::size_t page;
    };
    // Unit 2, between CR and LF, stands before the break on the page.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {6, 4}, {9, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(PagePosition(text, c.unit), c.page) << c.unit;
    }
    // Page position 2, just after "a\n", maps to unit 3, which is after the whole CR LF. Position
    // 5, past the end, maps to the text's 6 units.
    const std::size_t unitsOfPage[] = {0, 1, 3, 4, 6, 6};
    for (std::size_t page = 0; page < std::size(unitsOfPage); ++page) {
        EXPECT_EQ(UnitPosition(text, page), unitsOfPage[page]) << page;
    }
}

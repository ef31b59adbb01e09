#include "native_text.h"

#include <gtest/gtest.h>

TEST(NativeText, ALineBreakIsCrLfToTheProgramAndOneCharacterInTheControl) {
    struct Case {
        const char16_t* text;
        const char16_t* native;
    };
    const Case cases[] = {
        {u"", u""}, {u"FF", u"FF"}, {u"1\r\n2", u"1\n2"}, {u"\r\n\r\n", u"\n\n"}, {u"\U0001F600\r\n", u"\U0001F600\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kPageText.NativeOf(c.text), c.native);
        EXPECT_EQ(kPageText.ProgramOf(c.native), c.text);
    }
    // A lone CR or LF becomes a break too; a control with several break
    // characters (a document's paragraph and line separators) gives each as CR LF.
    EXPECT_EQ(kPageText.NativeOf(u"1\r2\n3\n\r"), u"1\n2\n3\n\n");
    EXPECT_EQ(NativeText(u"\n\u2029\u2028").ProgramOf(u"1\u20292\u20283\n"), u"1\r\n2\r\n3\r\n");
    EXPECT_EQ(kPageText.ProgramOf(u"1\u2029"), u"1\u2029");
}

TEST(NativeText, PositionsMapBothWaysAcrossLineBreaks) {
    const std::u16string_view text = u"a\r\nb\r\n";
    struct Case {
        std::size_t unit;
        std::size_t native;
    };
    // Unit 2, between CR and LF, stands before the break in the control.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {6, 4}, {9, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(NativeText::NativePosition(text, c.unit), c.native) << c.unit;
    }
    const std::size_t unitsOfNative[] = {0, 1, 3, 4, 6, 6};
    for (std::size_t native = 0; native < std::size(unitsOfNative); ++native) {
        EXPECT_EQ(NativeText::UnitPosition(text, native), unitsOfNative[native]) << native;
    }
}

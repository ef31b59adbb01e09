#include "number_routines.h"
#include "runtime_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

template <typename Call>
RuntimeError::Number ErrorOf(Call call) {
    try {
        call();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    ADD_FAILURE() << "no run-time error";
    return RuntimeError::Number{};
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

TEST(ReadNumber, ReadsTheLeadingNumber) {
    struct Case {
        const char16_t* text;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {u"255", 255}, {u"0", 0}, {u"-1", -1}, {u"+7", 7}, {u"00012", 12},
        {u"1e2", 100}, {u"1E+2", 100}, {u"1e-2", 0.01}, {u"9e9", 9e9}, {u"1e5", 1e5},
        {u"2.5", 2.5}, {u".5", 0.5}, {u"5.", 5}, {u"-.5", -0.5}, {u"1.2.3", 1.2},
        {u"1 2", 12}, {u"1\t2\n3", 123}, {u"- 5", -5}, {u" 1 e 2 ", 100},
        {u"&HF", 15}, {u"&hff", 255}, {u"&O17", 15}, {u"&o7", 7}, {u"& H 1 0", 16},
        {u"1e", 1}, {u"1e+", 1}, {u"5\r\n", 5}, {u"12abc", 12}, {u"1,5", 1},
        {u"", 0}, {u"-", 0}, {u"e5", 0}, {u"abc", 0}, {u".", 0}, {u"\r5", 0},
        {u"&", 0}, {u"&H", 0}, {u"&O9", 0}, {u"&X1", 0}, {u"-&H1", 0},
        {u"\uff11", 0},  // a full-width digit is not a digit
        // Either side of the shortcuts' fifteen digits, and past what a uint64 holds.
        {u"123456789012345", 123456789012345.0}, {u"-999999999999999", -999999999999999.0},
        {u"9007199254740993", 9007199254740992.0}, {u"12345678901234567", 12345678901234568.0},
        {u"12345678901234567890", 12345678901234567890.0}, {u"99999999999999999999", 1e20},
        {u"-99999999999999999999", -1e20}, {u"18446744073709551617", 18446744073709551616.0},
        {u"0.1", 0.1}, {u"1e-999", 0}, {u"1e999", kInfinity}, {u"-1e999", -kInfinity},
        {u"1e99999999999999999999", kInfinity}, {u"0e99999", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(ReadNumber(c.text), c.value) << "text of length " << std::u16string_view(c.text).size()
                                               << " starting '" << static_cast<char>(c.text[0]) << "'";
        EXPECT_EQ(ReadNumberWithoutShortcuts(c.text), c.value)
            << "general path, text of length " << std::u16string_view(c.text).size();
    }
    // A number of 400 digits is past the double range too.
    EXPECT_EQ(ReadNumber(std::u16string(400, u'9')), kInfinity);
}

TEST(IntegerText, WritesDecimalDigitsWithoutBlankOrLeadingZero) {
    EXPECT_EQ(IntegerText(0), u"0");
    EXPECT_EQ(IntegerText(9), u"9");
    EXPECT_EQ(IntegerText(15), u"15");
    EXPECT_EQ(IntegerText(255), u"255");
    EXPECT_EQ(IntegerText(-5), u"-5");
    EXPECT_EQ(IntegerText(-2147483647 - 1), u"-2147483648");
}

TEST(HexOf, RoundsTiesToEvenAndWritesUpperCaseWithoutLeadingZeros) {
    struct Case {
        double value;
        const char16_t* hex;
    };
    // clang-format off
    const Case cases[] = {
        {0, u"0"}, {9, u"9"}, {15, u"F"}, {16, u"10"}, {100, u"64"}, {255, u"FF"},
        {0.5, u"0"}, {1.5, u"2"}, {2.5, u"2"}, {3.5, u"4"}, {254.5, u"FE"}, {2.4, u"2"}, {2.6, u"3"},
        {-1, u"FFFFFFFF"}, {2147483647, u"7FFFFFFF"}, {-0.0, u"0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(HexOf(c.value), c.hex) << c.value;
    }
    EXPECT_EQ(ErrorOf([] { HexOf(2147483648.0); }), RuntimeError::Overflow);
    EXPECT_EQ(ErrorOf([] { HexOf(std::nan("")); }), RuntimeError::Overflow);
}

TEST(ToInteger, RoundsTiesToEvenWithinSixteenBits) {
    struct Case {
        double value;
        Integer integer;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0}, {255, 255}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.49, 0}, {-0.5, 0},
        {32767, 32767}, {32767.49, 32767}, {-32768, -32768}, {-32768.5, -32768},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(ToInteger(c.value), c.integer) << c.value;
    }
    for (const double outside : {32767.5, 32768.0, -32769.0, -32768.51, 9e9, kInfinity, -kInfinity, std::nan("")}) {
        EXPECT_EQ(ErrorOf([outside] { ToInteger(outside); }), RuntimeError::Overflow) << outside;
    }
}

TEST(ComposeRGB, PacksRedGreenBlueAndBringsEachPartIntoRange) {
    EXPECT_EQ(ComposeRGB(255, 255, 255), 0xFFFFFFU);
    EXPECT_EQ(ComposeRGB(0, 0, 0), 0x000000U);
    EXPECT_EQ(ComposeRGB(10, 255, 255), 0xFFFF0AU);
    EXPECT_EQ(ComposeRGB(1, 2, 3), 0x030201U);
    EXPECT_EQ(ComposeRGB(300, -5, 32767), 0xFF00FFU);
    EXPECT_EQ(ComposeRGB(-32768, 256, 0), 0x00FF00U);
}

TEST(FloatChecked, PassesFiniteValuesAndRaisesOnFaults) {
    EXPECT_EQ(FloatChecked(2.5), 2.5);
    EXPECT_EQ(FloatChecked(-0.0), 0.0);
    EXPECT_EQ(ErrorOf([] { FloatChecked(kInfinity); }), RuntimeError::Overflow);
    EXPECT_EQ(ErrorOf([] { FloatChecked(-kInfinity); }), RuntimeError::Overflow);
    EXPECT_EQ(ErrorOf([] { FloatChecked(std::nan("")); }), RuntimeError::InvalidFloatOperation);
}

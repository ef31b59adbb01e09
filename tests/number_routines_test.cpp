/*
 * Checks the program's number routines against exact doubles and strings. Each fixed text goes
 * through both ReadNumber and ReadNumberWithoutShortcuts, so the fast paths and the general path
 * must give the same double, and random decimals are compared with the C library's strtod. A
 * routine that must fail runs through ErrorOf, which turns the RuntimeError it throws into its
 * number.
 */
#include "number_routines.h"
#include "runtime_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

// Runs the call and returns the number of the RuntimeError it throws; if it throws none, the test
// is marked failed and a value-initialized number comes back for the caller to compare.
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

// Blanks, tabs and line feeds inside a number are skipped, so "1 2" reads 12, but a carriage
// return is not, so "\r5" reads 0; reading stops at the first unit that cannot continue the
// number, and text without one reads 0.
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
        // Correctly rounded where it is hardest: halfway between two doubles, ties
        // to even, and a tail far beyond the seventeenth digit that tips it up.
        {u"9007199254740993000000000000000e-15", 9007199254740992.0},
        {u"9007199254740993000000000000001e-15", 9007199254740994.0},
        {u"9007199254740995", 9007199254740996.0},
        {u"1.7976931348623157e308", 1.7976931348623157e308},
        {u"1.7976931348623158e308", 1.7976931348623157e308}, {u"1.7976931348623159e308", kInfinity},
        {u"2.2250738585072011e-308", 2.2250738585072011e-308}, {u"2.2250738585072014e-308", 2.2250738585072014e-308},
        {u"4.9406564584124654e-324", 4.9406564584124654e-324},
        {u"2.4703282292062328e-324", 4.9406564584124654e-324}, {u"2.4703282292062327e-324", 0},
        {u"123.456e-2", 1.23456}, {u"0.000001", 1e-6}, {u"1000000000000000000000000.5e-24", 1.0000000000000000000000005},
        {u"3.14159265358979323846264338327950288419716939937510582097494459", 3.141592653589793},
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
    // A halfway value whose deciding digit stands past the digits kept whole.
    const std::u16string halfway = u"9007199254740993." + std::u16string(1000, u'0');
    // 9007199254740993 is 2^53 + 1, halfway between the doubles 2^53 and 2^53 + 2, so ties to even
    // gives 2^53; a lone 1 a thousand digits later lifts it above halfway and must round it up.
    EXPECT_EQ(ReadNumber(halfway), 9007199254740992.0);
    EXPECT_EQ(ReadNumber(halfway + u"1"), 9007199254740994.0);
}

TEST(ReadNumber, AgreesWithACorrectlyRoundingReaderOnRandomDecimals) {
    // The C library's strtod rounds correctly here (the tests set no locale);
    // the program's own reading must agree with it bit for bit.
    std::mt19937_64 random(20261213);
    // Digits of a random 64-bit number shifted down by 0 to 63 bits, so one to twenty digits; a
    // quarter get a second number appended, half a point anywhere including either end, and every
    // text an exponent from -350 to 349, past both ends of the double range.
    for (int i = 0; i < 20000; ++i) {
        std::string ascii = std::to_string(random() >> (random() % 64U));
        if (random() % 4U == 0) {
            ascii += std::to_string(random());  // past the seventeen digits that a double tells apart
        }
        if (random() % 2U == 0) {
            ascii.insert(random() % (ascii.size() + 1), ".");
        }
        ascii += "e" + std::to_string(static_cast<int>(random() % 700U) - 350);
        const std::u16string text(ascii.begin(), ascii.end());
        EXPECT_EQ(ReadNumber(text), std::strtod(ascii.c_str(), nullptr)) << ascii;
    }
}

TEST(IntegerText, WritesDecimalDigitsWithoutBlankOrLeadingZero) {
    EXPECT_EQ(IntegerText(0), u"0");
    EXPECT_EQ(IntegerText(9), u"9");
    EXPECT_EQ(IntegerText(15), u"15");
    EXPECT_EQ(IntegerText(255), u"255");
    EXPECT_EQ(IntegerText(-5), u"-5");
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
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

// Rounding comes before the range check: 32767.5 rounds to 32768 and overflows, -32768.5 rounds to
// -32768 and fits, -32768.51 rounds to -32769 and overflows.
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

// Red lands in the low byte and blue in the high one, so (1, 2, 3) packs as 0x030201; each part is
// first held to 0 through 255, so 300 counts 255 and -5 counts 0.
TEST(ComposeRGB, PacksRedGreenBlueAndBringsEachPartIntoRange) {
    EXPECT_EQ(ComposeRGB(255, 255, 255), 0xFFFFFFU);
    EXPECT_EQ(ComposeRGB(0, 0, 0), 0x000000U);
    EXPECT_EQ(ComposeRGB(10, 255, 255), 0xFFFF0AU);
    EXPECT_EQ(ComposeRGB(1, 2, 3), 0x030201U);
    EXPECT_EQ(ComposeRGB(300, -5, 32767), 0xFF00FFU);
    EXPECT_EQ(ComposeRGB(-32768, 256, 0), 0x00FF00U);
}

// Both infinities raise Overflow and NaN raises InvalidFloatOperation; EXPECT_EQ compares with ==,
// so the -0.0 line passes whether or not the sign survives.
TEST(FloatChecked, PassesFiniteValuesAndRaisesOnFaults) {
    EXPECT_EQ(FloatChecked(2.5), 2.5);
    EXPECT_EQ(FloatChecked(-0.0), 0.0);
    EXPECT_EQ(ErrorOf([] { FloatChecked(kInfinity); }), RuntimeError::Overflow);
    EXPECT_EQ(ErrorOf([] { FloatChecked(-kInfinity); }), RuntimeError::Overflow);
    EXPECT_EQ(ErrorOf([] { FloatChecked(std::nan("")); }), RuntimeError::InvalidFloatOperation);
}

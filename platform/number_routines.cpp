#include "number_routines.h"

#include "exact_decimal.h"
#include "runtime_error.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

[[noreturn]] void ThrowOverflow() {
    throw RuntimeError(RuntimeError::Overflow, "Overflow");
}

// Walks a text's units, passing over the blanks, tabs and line feeds that
// ReadNumber ignores wherever they stand.
class NumberCursor {
public:
    explicit NumberCursor(std::u16string_view text) : text_(text) { SkipIgnored(); }

    [[nodiscard]] char16_t Peek() const { return at_ < text_.size() ? text_[at_] : u'\0'; }
    [[nodiscard]] std::size_t Position() const { return at_; }
    void Advance() {
        ++at_;
        SkipIgnored();
    }
    bool Take(char16_t unit) {
        if (Peek() != unit) {
            return false;
        }
        Advance();
        return true;
    }
    bool TakeEither(char16_t upper, char16_t lower) { return Take(upper) || Take(lower); }

private:
    void SkipIgnored() {
        while (at_ < text_.size() && (text_[at_] == u' ' || text_[at_] == u'\t' || text_[at_] == u'\n')) {
            ++at_;
        }
    }

    std::u16string_view text_;
    std::size_t at_ = 0;
};

int DigitValue(char16_t unit, int radix) {
    int value = radix;  // not a digit
    if (unit >= u'0' && unit <= u'9') {
        value = unit - u'0';
    } else if (unit >= u'A' && unit <= u'F') {
        value = unit - u'A' + 10;
    } else if (unit >= u'a' && unit <= u'f') {
        value = unit - u'a' + 10;
    }
    return value < radix ? value : -1;
}

double ReadRadixDigits(NumberCursor& cursor, int radix) {
    double value = 0.0;
    for (int digit = DigitValue(cursor.Peek(), radix); digit >= 0; digit = DigitValue(cursor.Peek(), radix)) {
        value = value * radix + digit;
        cursor.Advance();
    }
    return value;
}

// The digits of a decimal number, without leading zeros and cut to what an
// exact reading needs, with the power of ten that scales them.
struct DecimalMantissa {
    std::string digits;
    long exponent = 0;
    int digitCount = 0;  // as typed, leading zeros included
    bool seenPoint = false;
    std::uint64_t smallWhole = 0;  // the digits' value while there are at most fifteen
};

DecimalMantissa ScanMantissa(NumberCursor& cursor) {
    DecimalMantissa mantissa;
    bool droppedNonZero = false;
    for (char16_t unit = cursor.Peek();; unit = cursor.Peek()) {
        if (unit >= u'0' && unit <= u'9') {
            ++mantissa.digitCount;
            mantissa.smallWhole = mantissa.smallWhole * 10 + static_cast<unsigned>(unit - u'0');
            if (mantissa.digits.empty() && unit == u'0') {
                mantissa.exponent -= mantissa.seenPoint ? 1 : 0;
            } else if (mantissa.digits.size() < kExactDecimalDigits) {
                mantissa.digits.push_back(static_cast<char>(unit));
                mantissa.exponent -= mantissa.seenPoint ? 1 : 0;
            } else {
                droppedNonZero = droppedNonZero || unit != u'0';
                mantissa.exponent += mantissa.seenPoint ? 0 : 1;
            }
        } else if (unit == u'.' && !mantissa.seenPoint) {
            mantissa.seenPoint = true;
        } else {
            break;
        }
        cursor.Advance();
    }
    if (droppedNonZero) {
        // A non-zero tail only tips a halfway value upwards: one more digit says so.
        mantissa.digits.push_back('1');
        --mantissa.exponent;
    }
    return mantissa;
}

// The exponent after E or e, capped far beyond any double to keep sums in range;
// nothing when no digit follows.
std::optional<long> ScanExponent(NumberCursor& cursor) {
    if (!cursor.TakeEither(u'E', u'e')) {
        return std::nullopt;
    }
    const bool negative = cursor.Peek() == u'-';
    if (negative || cursor.Peek() == u'+') {
        cursor.Advance();
    }
    constexpr long kExponentCap = 1'000'000;
    std::optional<long> exponent;
    for (char16_t unit = cursor.Peek(); unit >= u'0' && unit <= u'9'; unit = cursor.Peek()) {
        exponent = std::min(exponent.value_or(0) * 10 + (unit - u'0'), kExponentCap);
        cursor.Advance();
    }
    if (exponent && negative) {
        *exponent = -*exponent;
    }
    return exponent;
}

// Short runs of plain digits, the usual case, are read on the spot; anything
// else is read exactly by the same code on every platform, without the C
// library, whose strtod follows the locale that a toolkit may have set.
double ReadDecimal(NumberCursor& cursor, bool shortcuts) {
    const bool negative = cursor.Peek() == u'-';
    if (negative || cursor.Peek() == u'+') {
        cursor.Advance();
    }
    const DecimalMantissa mantissa = ScanMantissa(cursor);
    if (mantissa.digitCount == 0) {
        return 0.0;
    }
    const std::optional<long> exponent = ScanExponent(cursor);
    // Fifteen digits always fit a uint64 and convert to a double exactly.
    const double magnitude = shortcuts && !mantissa.seenPoint && !exponent && mantissa.digitCount <= 15
                                 ? static_cast<double>(mantissa.smallWhole)
                                 : ExactDecimal(mantissa.digits, mantissa.exponent + exponent.value_or(0));
    return negative ? -magnitude : magnitude;
}

double Scan(std::u16string_view text, bool shortcuts) {
    NumberCursor cursor(text);
    if (cursor.Take(u'&')) {
        if (cursor.TakeEither(u'H', u'h')) {
            return ReadRadixDigits(cursor, 16);
        }
        if (cursor.TakeEither(u'O', u'o')) {
            return ReadRadixDigits(cursor, 8);
        }
        return 0.0;
    }
    return ReadDecimal(cursor, shortcuts);
}

}  // namespace

double ReadNumber(std::u16string_view text) {
    // A box usually holds a few plain digits: read those without the scanner.
    // Fifteen digits always fit a uint64 and convert to a double exactly.
    if (!text.empty() && text.size() <= 15) {
        std::uint64_t whole = 0;
        std::size_t at = 0;
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
            whole = whole * 10 + static_cast<unsigned>(text[at] - u'0');
        }
        if (at == text.size()) {
            return static_cast<double>(whole);
        }
    }
    return Scan(text, true);
}

double ReadNumberWithoutShortcuts(std::u16string_view text) {
    return Scan(text, false);
}

Text IntegerText(Long number) {
    std::array<char16_t, 11> digits;  // sign and ten digits
    auto first = digits.end();
    // Works on the magnitude as unsigned so that the lowest Long has one too.
    auto magnitude = number < 0 ? 0U - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    do {
        *--first = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) {
        *--first = u'-';
    }
    return Text(first, digits.end());
}

Text HexOf(double value) {
    const double whole = std::nearbyint(value);
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max())) {
        ThrowOverflow();
    }
    auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(whole));
    std::array<char16_t, 8> digits{};
    auto first = digits.end();
    do {
        *--first = u"0123456789ABCDEF"[bits & 0xFU];
        bits >>= 4U;
    } while (bits != 0);
    return Text(first, digits.end());
}

Integer ToInteger(double value) {
    const double whole = std::nearbyint(value);
    if (!(whole >= std::numeric_limits<Integer>::min() && whole <= std::numeric_limits<Integer>::max())) {
        ThrowOverflow();
    }
    return static_cast<Integer>(whole);
}

Colour ComposeRGB(Integer red, Integer green, Integer blue) {
    const auto part = [](Integer value) { return static_cast<Colour>(std::clamp<Integer>(value, 0, 255)); };
    return part(red) | (part(green) << 8U) | (part(blue) << 16U);
}

double FloatChecked(double value) {
    if (std::isnan(value)) {
        throw RuntimeError(RuntimeError::InvalidFloatOperation, "Invalid floating-point operation");
    }
    if (std::isinf(value)) {
        ThrowOverflow();
    }
    return value;
}

#include "number_routines.h"

#include "runtime_error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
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

// Short runs of digits, the usual case, are read exactly on the spot; anything
// else goes as plain ASCII to from_chars, which is exact and, unlike strtod,
// ignores the locale that a toolkit may have set.
double ReadDecimal(std::u16string_view text, NumberCursor& cursor, bool shortcuts) {
    const bool negative = cursor.Peek() == u'-';
    if (negative || cursor.Peek() == u'+') {
        cursor.Advance();
    }

    const std::size_t mantissaBegin = cursor.Position();
    int integerDigits = 0;
    int firstNonZero = -1;  // index among all digits, for the overflow direction
    int digitCount = 0;
    bool seenPoint = false;
    std::uint64_t smallWhole = 0;
    for (char16_t unit = cursor.Peek();; unit = cursor.Peek()) {
        if (unit >= u'0' && unit <= u'9') {
            if (firstNonZero < 0 && unit != u'0') {
                firstNonZero = digitCount;
            }
            ++digitCount;
            integerDigits += seenPoint ? 0 : 1;
            smallWhole = smallWhole * 10 + static_cast<unsigned>(unit - u'0');
        } else if (unit == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        cursor.Advance();
    }
    const std::size_t mantissaEnd = cursor.Position();
    if (digitCount == 0) {
        return 0.0;
    }

    long exponent = 0;
    bool hasExponent = false;
    if (cursor.TakeEither(u'E', u'e')) {
        const bool negativeExponent = cursor.Peek() == u'-';
        if (negativeExponent || cursor.Peek() == u'+') {
            cursor.Advance();
        }
        constexpr long kExponentCap = 1'000'000;  // far beyond any double; keeps the sum in range
        for (char16_t unit = cursor.Peek(); unit >= u'0' && unit <= u'9'; unit = cursor.Peek()) {
            hasExponent = true;
            exponent = std::min(exponent * 10 + (unit - u'0'), kExponentCap);
            cursor.Advance();
        }
        exponent = negativeExponent ? -exponent : exponent;
    }

    double magnitude = 0.0;
    // Fifteen digits always fit a uint64 and convert to a double exactly.
    if (shortcuts && !seenPoint && !hasExponent && digitCount <= 15) {
        magnitude = static_cast<double>(smallWhole);
    } else {
        std::string ascii;
        for (const char16_t unit : text.substr(mantissaBegin, mantissaEnd - mantissaBegin)) {
            if ((unit >= u'0' && unit <= u'9') || unit == u'.') {
                ascii.push_back(static_cast<char>(unit));
            }
        }
        if (hasExponent) {
            ascii += 'e' + std::to_string(exponent);
        }
        const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), magnitude);
        if (error == std::errc::result_out_of_range) {
            const bool huge = firstNonZero >= 0 && integerDigits - firstNonZero + exponent > 0;
            magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
        }
    }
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
    return ReadDecimal(text, cursor, shortcuts);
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

#include "dec.h"

#include "number_routines.h"
#include "text_routines.h"

#include <string_view>

namespace {

constexpr std::u16string_view kHexDigits = u"0123456789ABCDEF";

// A digit value goes through its decimal text and back, as the reader always
// has; the detour returns the value unchanged.
double DigitValueOf(std::u16string_view digit) {
    return ReadNumber(IntegerText(FindIn(1, kHexDigits, digit) - 1));
}

}  // namespace

Integer Dec(const Text& hexin) {
    const Text last = RightOf(hexin, 1);
    const Text first = LeftOf(hexin, 1);
    // Both look-ups always run and join with a full And: they are pure, so a
    // short cut would change nothing but the order of work.
    const Boolean valid = AsBoolean(FindIn(1, kHexDigits, last) != 0) & AsBoolean(FindIn(1, kHexDigits, first) != 0);
    if (valid == False) {
        return -1;
    }

    Integer result = ToInteger(DigitValueOf(last));
    if (LengthOf(hexin) == 1) {
        return result;
    }
    const double sum = FloatChecked(DigitValueOf(first) * 16.0 + result);
    result = ToInteger(sum);
    return result;
}

#pragma once

#include <cstddef>
#include <string_view>

// The double nearest to digits × 10^exponent, ties to even, as every platform
// reads it: `digits` are decimal digits without leading zeros (none: zero).
// Past the double range the result is infinity; below half the smallest
// subnormal it is zero.
double ExactDecimal(std::string_view digits, long exponent);

// Digits past this many change a result only as a non-zero tail: the halfway
// point between two doubles never needs more than 767 significant digits.
inline constexpr std::size_t kExactDecimalDigits = 800;

#pragma once

#include "types.h"

#include <string_view>

// Number routines. Rounding is always to the nearest whole number, ties to even.

// Drops every blank, tab and line feed, then reads the leading number: an
// optional sign, digits, a "." fraction and an exponent (E or e, optional
// sign), or a radix prefix &H (hex digits) or &O (octal digits); 0 when no
// number leads. A carriage return ends the number like any other character.
double ReadNumber(std::u16string_view text);
// ReadNumber's general path alone, without its shortcuts for short runs of
// plain digits: the oracle that tests and the fuzzer hold the shortcuts to.
double ReadNumberWithoutShortcuts(std::u16string_view text);
// Decimal digits with a "-" for a negative value; no blank, no leading zero.
Text IntegerText(Long number);
// Upper-case hex digits without leading zeros. A negative value shows its
// 32-bit two's complement; a value outside the 32-bit range is an overflow.
Text HexOf(double value);
// An overflow error when the rounded value is outside -32768 to 32767.
Integer ToInteger(double value);
// Each part is brought into 0 to 255 first.
Colour ComposeRGB(Integer red, Integer green, Integer blue);
// The floating-point check: an infinite value is an overflow error, a NaN an
// invalid-operation error; any other value is returned unchanged.
double FloatChecked(double value);

#pragma once

#include <cstdint>
#include <string>

// The platform's basic types. Integer and Boolean are 16 bits wide because the
// program compares them as 16-bit values (True is -1, not 1).
using Integer = std::int16_t;
using Long = std::int32_t;
using Boolean = std::int16_t;
using Text = std::u16string;   // counted UTF-16; lengths and positions in units
using Colour = std::uint32_t;  // red bits 0-7, green 8-15, blue 16-23

inline constexpr Boolean True = -1;
inline constexpr Boolean False = 0;

constexpr Boolean AsBoolean(bool condition) {
    return condition ? True : False;
}

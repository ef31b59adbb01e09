#pragma once

#include "types.h"

// Reads a hex box's upper-cased text as a component value: 16 times the first
// hex digit plus the last, or the last alone for one character; 0 to 255, or
// -1 when the first or last character is not a hex digit. The empty text is 0.
Integer Dec(const Text& hexin);

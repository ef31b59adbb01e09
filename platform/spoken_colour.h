#pragma once

#include "types.h"

// The swatch's colour in words for screen readers, the same on every window:
// "red 255, green 0, blue 255". Bits above the blue byte are ignored.
Text SpokenColour(Colour colour);

#pragma once

#include "types.h"

// A colour in words for screen readers, alike on every window:
// "red 255, green 0, blue 255". Bits above the blue byte are no part of it.
Text SpokenColour(Colour colour);

#pragma once

#include "startup.h"

#include <cstdint>
#include <span>

// The program's icon group as the bytes of an .ico file.
std::span<const std::uint8_t> BrenloIconFile();

// The group's colour images, 32 and 16 pixels, for the window.
std::span<const IconImage> BrenloIconImages();

#pragma once

#include <cstdint>
#include <span>

// The program's icon group as the bytes of an .ico file.
std::span<const std::uint8_t> BrenloIconFile();

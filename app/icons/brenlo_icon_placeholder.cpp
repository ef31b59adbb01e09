/*
 * Returns no bytes for the icon group's .ico file.
 */
#include "brenlo_icon.h"

std::span<const std::uint8_t> BrenloIconFile() {
    return {};
}

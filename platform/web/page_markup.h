#pragma once

#include "types.h"

#include <string>
#include <string_view>

struct FormDescription;

// The window as the page's markup (UTF-8), written at build time from its
// description: the browser paints it while the WebAssembly is still being
// read, and the program then takes over the elements as they stand. Each
// control carries its place in the description (data-control); the boxes are
// read-only until the program has taken them over, so that no edit gets past
// the rules before they can run.
std::string WindowMarkup(const FormDescription& form);

// `text` for the page, with &, <, > and " written as character references.
std::string EscapedForPage(std::u16string_view text);

// A swatch's accessible description with its colour in words, as the Qt
// swatch gives it: "<description>: red 255, green 0, blue 255".
Text SwatchDescription(std::u16string_view description, Colour colour);

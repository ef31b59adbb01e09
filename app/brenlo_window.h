#pragma once

#include <string_view>

struct FormDescription;

// The title of every message of Brenlo's.
inline constexpr std::u16string_view kBrenloTitle = u"Brenlo";

// The description of the window Brenlo: its twelve controls and the bindings
// of the boxes' events to the handlers.
const FormDescription& BrenloWindow();

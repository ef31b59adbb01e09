#pragma once

#include "types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class Controls;
class FormCode;
struct FormDescription;

// One image of the window's icon: ARGB32 pixels, top row first, the form in
// which the window system takes them.
struct IconImage {
    int width;
    int height;
    std::span<const std::uint32_t> argb;
};

// What the entry point hands to the platform's start operation.
struct StartupRecord {
    const FormDescription& startObject;  // the one window
    // Makes the window's code once its controls exist.
    std::unique_ptr<FormCode> (*createFormCode)(Controls& controls);
    std::u16string_view applicationTitle;  // the title of every message box
    std::u16string_view executableName;
    // 1033, English (United States): the language of the platform's own texts
    // in the window's messages where it has them in several (Windows).
    Long locale;
    std::span<const IconImage> icon;  // the window's icon, an image for each size
};

// Builds and shows the window, runs the event loop until the window is
// closed, then ends the process: exit code 0, or non-zero after a run-time
// error, which is shown first in a message titled with the application title.
[[noreturn]] void Start(const StartupRecord& record);

#pragma once

#include "types.h"

#include <windows.h>

#include <string_view>

// Text is UTF-16, as wchar_t is on Windows, so it passes to the API unchanged.
inline const wchar_t* WideOf(const Text& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The text of a window or control.
Text WindowText(HWND hwnd);

// The clipboard's text, or nothing when another program holds it open.
Text ClipboardText(HWND owner);
// Puts `text` on the clipboard; a clipboard held open elsewhere keeps its own.
void SetClipboardText(HWND owner, std::u16string_view text);

// Whether a menu's loop runs on this thread (a context menu, the window menu).
bool MenuOpen();

// A failed Win32 call is a run-time error, described with the system's message.
[[noreturn]] void ThrowLastError(const char* call);

template <typename Result>
Result Checked(Result result, const char* call) {
    if (!result) {
        ThrowLastError(call);
    }
    return result;
}

// The address of `name` in `module`, or nullptr where this Windows lacks it:
// calls of newer Windows are looked up at run time, so that older ones still
// start the program.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    // Through void (*)(), which the compiler lets stand for any function type.
    return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                             : nullptr;
}

// To be called from a catch block: shows the error being handled in a message
// titled `title`, owned by `owner`, and ends the process with a non-zero code.
[[noreturn]] void EndWithError(HWND owner, std::u16string_view title) noexcept;

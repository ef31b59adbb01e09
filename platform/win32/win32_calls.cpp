/*
 * Wraps the Win32 calls the run time needs: a window's text, clipboard text in both directions,
 * whether a menu loop runs, and failures turned into RuntimeError with the system's own message.
 * Each clipboard call opens and closes the clipboard itself; when it cannot be opened, reading
 * gives empty text and writing leaves it unchanged.
 */
#include "win32_calls.h"

#include "form_runtime.h"
#include "runtime_error.h"

#include <algorithm>
#include <string>

namespace {

// The system allocates the buffer. When a code has no message, code 5 would read "error 5";
// trailing line breaks are cut.
std::string SystemMessage(DWORD code) {
    char* buffer = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string message = length > 0 ? std::string(buffer, length) : "error " + std::to_string(code);
    LocalFree(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

Text WindowText(HWND hwnd) {
    // One more unit for the terminator GetWindowTextW writes.
    Text text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    // Cleared so that an empty text, which also returns 0, is not taken for a failure.
    SetLastError(0);
    const int length = GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
    if (length == 0 && GetLastError() != 0) {
        ThrowLastError("GetWindowTextW");
    }
    // Shrunk to the units actually copied, without the terminator.
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void ThrowLastError(const char* call) {
    const DWORD code = GetLastError();
    throw RuntimeError(RuntimeError::InvalidProcedureCall, std::string(call) + " failed: " + SystemMessage(code));
}

void EndWithError(HWND owner, std::u16string_view title) noexcept {
    const Text text = CaughtErrorReport();
    MessageBoxW(owner, WideOf(text), WideOf(Text(title)), MB_OK);
    ExitProcess(kRuntimeErrorExitCode);
}

Text ClipboardText(HWND owner) {
    Text text;
    if (!OpenClipboard(owner)) {
        return text;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // Copied up to the terminator while the memory is still locked.
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(HWND owner, std::u16string_view text) {
    // Sized for the text plus its terminator, in the movable memory that the clipboard takes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (memory == nullptr) {
        return;
    }
    auto* units = static_cast<char16_t*>(GlobalLock(memory));
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = u'\0';
    GlobalUnlock(memory);
    if (OpenClipboard(owner)) {
        EmptyClipboard();
        if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr) {
            memory = nullptr;  // the clipboard owns it now
        }
        CloseClipboard();
    }
    // Still ours when the clipboard could not be opened or refused it.
    if (memory != nullptr) {
        GlobalFree(memory);
    }
}

bool MenuOpen() {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // A failed GetGUIThreadInfo counts as no menu.
    return GetGUIThreadInfo(GetCurrentThreadId(), &thread) &&
           (thread.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
}

#pragma once

#include "outside_messages.h"

#include <windows.h>

#include <optional>

// Where the rule of outside_messages.h is applied, before any window
// procedure of the program acts. A message sent from another thread or
// process is told by InSendMessageEx; while the program acts on one it has
// already answered, what it sends its own windows is its own. A posted
// message carries no sender, so the thread's queue is watched
// (WH_GETMESSAGE): every posted message to an enrolled window that the queue
// did not make of itself is judged as from outside, and a refused one is
// turned into WM_NULL, in the program's loop and in the loops of its message
// and menus alike. A WM_QUIT is let through only once the program has asked
// to quit.
class MessageGate final {
public:
    // Watches the thread's queue while any gate lives.
    MessageGate();
    ~MessageGate();
    MessageGate(const MessageGate&) = delete;
    MessageGate& operator=(const MessageGate&) = delete;

    // The program's windows. Other windows of the thread (those of COM and
    // the input method) are left to their owners.
    static void Enrol(HWND window, WindowKind kind);
    static void Withdraw(HWND window);

    // For the first line of a window procedure: the answer to return at once
    // when the message is refused, nothing when the window is to act on it.
    static std::optional<LRESULT> Refusal(WindowKind kind, UINT message, WPARAM wParam);

    // Ends the thread's message loop with PostQuitMessage.
    static void Quit(int exitCode);

private:
    static LRESULT CALLBACK WatchQueue(int code, WPARAM removed, LPARAM message);
};

#pragma once

#include <windows.h>

// While it lives, the message box that the thread opens for `owner` is gated
// as the window's other controls are: it is taken over as it is made (a
// WH_CBT hook), before it handles any message.
class MessageBoxGate final {
public:
    explicit MessageBoxGate(HWND owner);
    ~MessageBoxGate();
    MessageBoxGate(const MessageBoxGate&) = delete;
    MessageBoxGate& operator=(const MessageBoxGate&) = delete;

private:
    static LRESULT CALLBACK WatchCreation(int code, WPARAM window, LPARAM creation);

    HHOOK hook_;
    HWND previousOwner_;
};

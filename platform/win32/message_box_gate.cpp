/*
 * Gates each dialog-class window that the thread creates with the watched owner as its parent,
 * using a CBT hook that sees the window before it gets any message. The constructor saves the
 * previous owner and the destructor restores it, so gates nest and unwind in order.
 */
#include "message_box_gate.h"

#include "gated_control.h"

#include <string_view>
#include <utility>

namespace {

thread_local HWND watchedOwner = nullptr;

// A dialog's class is the atom 32770, which a message box's creation names by
// its number.
bool IsDialogClass(LPCWSTR className) {
    constexpr ULONG_PTR kDialogAtom = 32770;
    if (IS_INTRESOURCE(className)) {
        return reinterpret_cast<ULONG_PTR>(className) == kDialogAtom;
    }
    return std::wstring_view(className) == L"#32770";
}

}  // namespace

// `hook_` stays null if SetWindowsHookExW fails; the destructor checks for that, and then no box
// is gated.
MessageBoxGate::MessageBoxGate(HWND owner)
    : hook_(SetWindowsHookExW(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId())),
      previousOwner_(std::exchange(watchedOwner, owner)) {}

MessageBoxGate::~MessageBoxGate() {
    watchedOwner = previousOwner_;
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
    }
}

LRESULT CALLBACK MessageBoxGate::WatchCreation(int code, WPARAM window, LPARAM creation) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW* made = reinterpret_cast<CBT_CREATEWNDW*>(creation)->lpcs;
        // Without the null check, an idle gate would take over every ownerless dialog, because its
        // parent is also null.
        if (made->hwndParent == watchedOwner && watchedOwner != nullptr && IsDialogClass(made->lpszClass)) {
            GateControl(reinterpret_cast<HWND>(window), WindowKind::Message);
        }
    }
    return CallNextHookEx(nullptr, code, window, creation);
}

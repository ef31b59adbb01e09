/*
 * Keeps per-thread state: one WH_GETMESSAGE hook shared by every live gate, a quitting flag, and
 * the table of enrolled windows. Sent messages are judged through Refusal inside the window
 * procedures. Posted ones are judged in WatchQueue as the queue hands them out, and a refused one
 * is blanked to WM_NULL.
 */
#include "message_gate.h"

#include "window_table.h"

namespace {

struct ThreadGate {
    HHOOK hook = nullptr;
    int gates = 0;
    bool quitting = false;
};

thread_local ThreadGate thread;
thread_local WindowTable<WindowKind> enrolled;

bool FromAnotherThread() {
    const DWORD how = InSendMessageEx(nullptr);
    // Once ReplyMessage has answered, ISMEX_REPLIED is set and this returns false, so what the
    // window then sends counts as its own.
    return (how & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0 && (how & ISMEX_REPLIED) == 0;
}

bool PostedTaken(const MSG& message) {
    if (message.message == WM_QUIT) {
        return thread.quitting;
    }
    // Other windows of the thread, and thread messages, which the loop hands to no window.
    const WindowKind* kind = enrolled.Find(message.hwnd);
    // A null hwnd (a thread message) is also never found here, and so it passes.
    if (kind == nullptr) {
        return true;
    }
    return QueueBorn(message.message, message.lParam) ||
           JudgeOutside(*kind, message.message, message.wParam).answer != OutsideAnswer::Refused;
}

}  // namespace

MessageGate::MessageGate() {
    // Reference-counted: with two gates the count goes 0 to 1, which installs the hook, then 1 to
    // 2, which does nothing; the hook is removed only back at 0.
    if (thread.gates++ == 0) {
        thread.quitting = false;
        thread.hook = SetWindowsHookExW(WH_GETMESSAGE, WatchQueue, nullptr, GetCurrentThreadId());
    }
}

MessageGate::~MessageGate() {
    if (--thread.gates == 0 && thread.hook != nullptr) {
        UnhookWindowsHookEx(thread.hook);
        thread.hook = nullptr;
    }
}

void MessageGate::Enrol(HWND window, WindowKind kind) {
    enrolled.Add(window, kind);
}

void MessageGate::Withdraw(HWND window) {
    enrolled.Remove(window);
}

std::optional<LRESULT> MessageGate::Refusal(WindowKind kind, UINT message, WPARAM wParam) {
    if (!FromAnotherThread()) {
        return std::nullopt;
    }
    const OutsideVerdict verdict = JudgeOutside(kind, message, wParam);
    switch (verdict.answer) {
    case OutsideAnswer::Refused:
        return 0;
    case OutsideAnswer::Replied:
        // Frees the sender now, before the window acts.
        ReplyMessage(verdict.reply);
        break;
    case OutsideAnswer::Read:
        break;
    }
    return std::nullopt;
}

void MessageGate::Quit(int exitCode) {
    thread.quitting = true;
    PostQuitMessage(exitCode);
}

LRESULT CALLBACK MessageGate::WatchQueue(int code, WPARAM removed, LPARAM message) {
    auto* taken = reinterpret_cast<MSG*>(message);
    // Only a removed message is judged; one merely peeked at is judged when it is later removed.
    if (code == HC_ACTION && removed == PM_REMOVE && !PostedTaken(*taken)) {
        taken->message = WM_NULL;
        taken->wParam = 0;
        taken->lParam = 0;
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

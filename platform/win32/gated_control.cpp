/*
 * Takes over a control's window procedure, keeping the old procedure and the control's kind in a
 * per-thread table and enrolling the control with MessageGate. GatedProcedure asks the gate about
 * each message first and hands everything it lets through to the old procedure.
 */
#include "gated_control.h"

#include "message_gate.h"
#include "window_table.h"

#include <utility>

namespace {

struct Gated {
    WNDPROC original;
    WindowKind kind;
};

thread_local WindowTable<Gated> gated;

LRESULT CALLBACK GatedProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Gated* found = gated.Find(hwnd);
    if (found == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // A copy, because Remove below drops the table entry that `found` points to, while `original`
    // is still needed for the last call.
    const Gated control = *found;
    if (const std::optional<LRESULT> refused = MessageGate::Refusal(control.kind, message, wParam)) {
        return *refused;
    }
    // The old procedure is put back and the table entries are dropped before WM_NCDESTROY itself
    // is passed on, so nothing of the gate outlives the window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control.original));
        gated.Remove(hwnd);
        MessageGate::Withdraw(hwnd);
    }
    return CallWindowProcW(control.original, hwnd, message, wParam, lParam);
}

}  // namespace

void GateControl(HWND control, WindowKind kind) {
    const auto original =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GatedProcedure)));
    gated.Add(control, {original, kind});
    MessageGate::Enrol(control, kind);
}

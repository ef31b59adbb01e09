#include "startup.h"

#include "controls.h"
#include "form_window.h"
#include "win32_calls.h"

#include <memory>

namespace {

// Tab is handled here, before the edit controls see it: a multi-line edit
// control would otherwise take Tab for itself.
int RunEventLoop(FormWindow& form) {
    MSG message;
    BOOL got = FALSE;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
            (message.hwnd == form.Handle() || IsChild(form.Handle(), message.hwnd))) {
            form.MoveFocus(GetKeyState(VK_SHIFT) < 0);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (got < 0) {
        ThrowLastError("GetMessageW");
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

void Start(const StartupRecord& record) {
    int exitCode = 0;
    try {
        FormWindow form(record.startObject, record.applicationTitle);
        const std::unique_ptr<FormHandlers> formCode = record.createFormCode(form.Runtime());
        form.Bind(*formCode);
        form.Show(SW_SHOWDEFAULT);
        exitCode = RunEventLoop(form);
    } catch (...) {
        EndWithError(nullptr, record.applicationTitle);
    }
    ExitProcess(static_cast<UINT>(exitCode));
}

#include "startup.h"

#include "controls.h"
#include "win32_calls.h"
#include "win32_window.h"

#include <shellscalingapi.h>

#include <memory>

namespace {

// Declared before any window exists, so that Windows neither stretches the
// window's picture on a dense screen nor hides the density from it: the window
// lays itself out in real pixels. Each call is looked up at run time, so that
// a Windows without it still starts the program with the best it has.
void DeclareDotsPerInchAware() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // Windows 10 1703 and later: each screen's own density, the frame scaled too.
    const auto setContext = Lookup<decltype(&SetProcessDpiAwarenessContext)>(user32, "SetProcessDpiAwarenessContext");
    if (setContext != nullptr && setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        return;
    }
    // Windows 8.1: each screen's own density.
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        const auto setAwareness = Lookup<decltype(&SetProcessDpiAwareness)>(shcore, "SetProcessDpiAwareness");
        const bool declared = setAwareness != nullptr && SUCCEEDED(setAwareness(PROCESS_PER_MONITOR_DPI_AWARE));
        FreeLibrary(shcore);
        if (declared) {
            return;
        }
    }
    // Vista and later: the one density of the system.
    if (const auto setAware = Lookup<decltype(&SetProcessDPIAware)>(user32, "SetProcessDPIAware")) {
        setAware();
    }
}

// Tab is handled here, before the edit controls see it: a multi-line edit
// control would otherwise take Tab for itself.
int RunEventLoop(Win32Window& form) {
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
    // The window's own code, not the WM_QUIT's: the gate lets only the program's own through.
    return form.ExitCode();
}

}  // namespace

void Start(const StartupRecord& record) {
    int exitCode = 0;
    DeclareDotsPerInchAware();
    // The system's own texts, such as a message box's OK button, in the
    // program's language, whatever the user's Windows speaks.
    SetThreadUILanguage(LANGIDFROMLCID(static_cast<LCID>(record.locale)));
    try {
        Win32Window form(record.startObject, record.applicationTitle);
        const std::unique_ptr<FormCode> formCode = record.createFormCode(form.Runtime());
        form.Bind(*formCode);
        form.Show(SW_SHOWDEFAULT);
        exitCode = RunEventLoop(form);
    } catch (...) {
        EndWithError(nullptr, record.applicationTitle);
    }
    ExitProcess(static_cast<UINT>(exitCode));
}

// Reports the state of a running Brenlo window, for the tests that drive it
// with real key presses: its caption, client size, frame and place on the
// screen, each control by its place, the texts of the boxes and the lines they
// are wrapped onto, where the focus is and any message box. Controls are named
// by where they should stand on a screen of the density given with --dpi (96
// if not given), so a control out of place shows up as "?". Fonts are not
// reported: another process cannot read a font object, so the window's own
// suite checks them.
//
// With arguments it acts on the window as another program would, then reports:
//   settext NAME TEXT   sends WM_SETTEXT to the control NAME and reports how
//                       long it took to answer
//   replacesel NAME TEXT  selects the control's whole text and sends
//                       EM_REPLACESEL, reporting how long it took to answer
//   limittext NAME N    sends EM_SETLIMITTEXT with N
//   readonly NAME       sends EM_SETREADONLY with TRUE
//   userdata NAME N     sets GWLP_USERDATA of NAME (a control, or "form") to N
//   close               posts WM_CLOSE, as End task does
//   minimize | restore  posts the system command of the title bar's buttons
//   dpichanged DPI [null | bogus]  sends WM_DPICHANGED, as a move onto a
//                       screen of DPI dots per inch does, suggesting the
//                       window's size scaled to DPI at (20, 30), or with no
//                       address or one nobody can read
//   accessible          also reports each control's name, description and value
//                       as a screen reader gets them through Active Accessibility
//   dialogs             reports, instead, every program's visible dialog as it
//                       reports a message box (exit code 1 while there is none)
//
// "serve" keeps it running for a whole test: it reads one question a line,
// the arguments separated by tabs (\t, \n, \r and \\ escaped), and answers
// each with the report above and then the line "end N CODE": N counts the
// questions from 1, CODE is the exit code the question alone would give. It
// ends when its input closes. Each start of a process costs seconds in an
// emulated machine.
#include <windows.h>

#include <oleacc.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kCaption[] = L"Color and hex conversion demo";

struct Place {
    const char* name;
    int left, top, width, height;  // in twips, 1440 to the inch
};

constexpr Place kPlaces[] = {
    {"txtH(2)", 3360, 3375, 615, 420}, {"txtH(1)", 3360, 2295, 615, 420}, {"txtH(0)", 3360, 1215, 615, 420},
    {"txtd(2)", 1560, 3375, 615, 420}, {"txtd(1)", 1560, 2295, 615, 420}, {"txtd(0)", 1560, 1215, 615, 420},
    {"picC", 4560, 1080, 2895, 2850},  {"Label5", 3120, 540, 855, 285},   {"Label4", 1440, 540, 855, 285},
    {"Label3", 240, 3375, 855, 285},   {"Label2", 240, 2295, 855, 285},   {"Label1", 240, 1215, 855, 285},
};

int dotsPerInch = 96;

// A control's rectangle in client pixels: each edge falls on the pixel that
// holds its twip.
RECT PixelsOf(const Place& place) {
    const auto pixels = [](int twips) { return static_cast<LONG>(twips * dotsPerInch / 1440); };
    return {pixels(place.left), pixels(place.top), pixels(place.left + place.width), pixels(place.top + place.height)};
}

std::string Utf8(const std::wstring& wide) {
    std::string narrow(wide.size() * 3, '\0');
    narrow.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                               narrow.data(), static_cast<int>(narrow.size()), nullptr,
                                                               nullptr)));
    return narrow;
}

std::string Quoted(const std::wstring& text) {
    std::string quoted = "\"";
    for (const char c : Utf8(text)) {
        quoted += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return quoted + "\"";
}

std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[256] = {};
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buffer;
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t buffer[64] = {};
    GetClassNameW(hwnd, buffer, 64);
    return buffer;
}

const char* NameOf(HWND form, HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
    for (const Place& place : kPlaces) {
        const RECT expected = PixelsOf(place);
        if (EqualRect(&rect, &expected)) {
            return place.name;
        }
    }
    return "?";
}

void ReportControls(HWND form) {
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        const char* name = NameOf(form, child);
        std::printf("control %s %s %s\n", name, Utf8(ClassOf(child)).c_str(), Quoted(TextOf(child)).c_str());
        std::printf("centre %s %ld %ld\n", name, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        // Where its text can show on the screen, and how many lines an edit
        // control has wrapped it onto.
        POINT origin{0, 0};
        ClientToScreen(child, &origin);
        RECT inside;
        GetClientRect(child, &inside);
        std::printf("inside %s %ld %ld %ld %ld\n", name, inside.right, inside.bottom, origin.x, origin.y);
        if (ClassOf(child) == L"Edit") {
            std::printf("lines %s %ld\n", name, static_cast<long>(SendMessageW(child, EM_GETLINECOUNT, 0, 0)));
        }
    }
}

std::wstring Answer(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*)) {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT result = (object->*property)(self, &text);
    std::wstring answer(text, SysStringLen(text));
    SysFreeString(text);
    return SUCCEEDED(result) ? answer : L"<failed>";
}

// From this process, so the objects come marshalled from Brenlo's.
void ReportAccessible(HWND form) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        IAccessible* object = nullptr;
        const HRESULT result =
            AccessibleObjectFromWindow(child, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object));
        if (FAILED(result)) {
            std::printf("accessible %s failed %#lx\n", NameOf(form, child), static_cast<unsigned long>(result));
            continue;
        }
        std::printf("accessible %s %s %s %s\n", NameOf(form, child),
                    Quoted(Answer(object, &IAccessible::get_accName)).c_str(),
                    Quoted(Answer(object, &IAccessible::get_accDescription)).c_str(),
                    Quoted(Answer(object, &IAccessible::get_accValue)).c_str());
        object->Release();
    }
    CoUninitialize();
}

void ReportFocus(HWND form) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info);
    const char* name = info.hwndFocus == nullptr       ? "none"
                       : info.hwndFocus == form        ? "form"
                       : IsChild(form, info.hwndFocus) ? NameOf(form, info.hwndFocus)
                                                       : "elsewhere";
    std::printf("focus %s\n", name);
}

struct MessageSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindMessageBox(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<MessageSearch*>(lParam);
    if (GetWindow(hwnd, GW_OWNER) == search->owner && IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

void ReportDialog(HWND dialog) {
    std::string texts;
    std::string buttons;
    bool icon = false;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) {
            continue;
        }
        const std::wstring kind = ClassOf(child);
        if (CompareStringOrdinal(kind.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
            buttons += " " + Quoted(TextOf(child));
        } else if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            icon = icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
        } else {
            texts += " " + Quoted(TextOf(child));
        }
    }
    std::printf("message title %s\nmessage text%s\nmessage buttons%s\nmessage icon %s\n",
                Quoted(TextOf(dialog)).c_str(), texts.c_str(), buttons.c_str(), icon ? "yes" : "no");
}

BOOL CALLBACK ReportIfDialog(HWND hwnd, LPARAM lParam) {
    if (IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") {
        ReportDialog(hwnd);
        ++*reinterpret_cast<int*>(lParam);
    }
    return TRUE;
}

void ReportMessageBox(HWND form) {
    MessageSearch search{form, nullptr};
    EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        std::printf("message none\n");
        return;
    }
    ReportDialog(search.found);
}

HWND ControlNamed(HWND form, const std::string& name) {
    if (name == "form") {
        return form;
    }
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (name == NameOf(form, child)) {
            return child;
        }
    }
    return nullptr;
}

// The suggested rectangle travels by address, which Windows does not carry
// into the window's process for this message: it is written there.
bool SendDpiChanged(HWND form, int newDotsPerInch, const std::wstring& address) {
    if (!address.empty()) {
        const LPARAM unreadable = address == L"null" ? 0 : 0x10;
        SendMessageTimeoutW(form, WM_DPICHANGED, MAKEWPARAM(newDotsPerInch, newDotsPerInch), unreadable, SMTO_NORMAL,
                            2000, nullptr);
        return address == L"null" || address == L"bogus";
    }
    RECT frame;
    GetWindowRect(form, &frame);
    const RECT suggested{20, 30, 20 + MulDiv(frame.right - frame.left, newDotsPerInch, dotsPerInch),
                         30 + MulDiv(frame.bottom - frame.top, newDotsPerInch, dotsPerInch)};
    DWORD processId = 0;
    GetWindowThreadProcessId(form, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) {
        return false;
    }
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const bool written =
        remote != nullptr && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr);
    if (written) {
        SendMessageTimeoutW(form, WM_DPICHANGED, MAKEWPARAM(newDotsPerInch, newDotsPerInch),
                            reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 2000, nullptr);
        // The window answers before it acts: the place must stay while it reads it.
        Sleep(500);
    }
    if (remote != nullptr) {
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return written;
}

// Returns false when the arguments ask for nothing it knows.
bool Act(HWND form, int argc, wchar_t** argv) {
    const std::wstring action = argv[1];
    HWND control = argc > 2 ? ControlNamed(form, Utf8(argv[2])) : nullptr;
    const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        const auto start = std::chrono::steady_clock::now();
        // The box may answer with a modal message, which holds the reply back.
        SendMessageTimeoutW(control, message, wParam, lParam, SMTO_NORMAL, 1000, nullptr);
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    };
    const bool named = control != nullptr;
    if (action == L"settext" && argc == 4 && named) {
        std::printf("answered in %lld ms\n",
                    static_cast<long long>(send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3])).count()));
    } else if (action == L"replacesel" && argc == 4 && named) {
        send(EM_SETSEL, 0, -1);
        std::printf("answered in %lld ms\n",
                    static_cast<long long>(send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(argv[3])).count()));
    } else if (action == L"limittext" && argc == 4 && named) {
        send(EM_SETLIMITTEXT, std::wcstoul(argv[3], nullptr, 10), 0);
    } else if (action == L"readonly" && argc == 3 && named) {
        send(EM_SETREADONLY, TRUE, 0);
    } else if (action == L"userdata" && argc == 4 && named) {
        SetWindowLongPtrW(control, GWLP_USERDATA, static_cast<LONG_PTR>(std::wcstoll(argv[3], nullptr, 0)));
    } else if (action == L"close" && argc == 2) {
        PostMessageW(form, WM_CLOSE, 0, 0);
    } else if ((action == L"minimize" || action == L"restore") && argc == 2) {
        PostMessageW(form, WM_SYSCOMMAND, action == L"minimize" ? SC_MINIMIZE : SC_RESTORE, 0);
    } else if (action == L"dpichanged" && (argc == 3 || argc == 4)) {
        const int newDotsPerInch = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
        if (!SendDpiChanged(form, newDotsPerInch, argc == 4 ? argv[3] : L"")) {
            return false;
        }
    } else {
        return false;
    }
    Sleep(500);
    return true;
}

// One question: the answer is printed, its exit code returned. Exit code 1
// while no Brenlo window is open, so a script can wait for one.
int Respond(int argc, wchar_t** argv) {
    dotsPerInch = 96;
    if (argc > 2 && std::wstring(argv[1]) == L"--dpi") {
        dotsPerInch = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
        argv += 2;
        argc -= 2;
    }
    // Other programs' dialogs, such as an installer's progress and message.
    if (argc == 2 && std::wstring(argv[1]) == L"dialogs") {
        int found = 0;
        EnumWindows(ReportIfDialog, reinterpret_cast<LPARAM>(&found));
        return found > 0 ? 0 : 1;
    }
    HWND form = FindWindowW(nullptr, kCaption);
    if (form == nullptr) {
        std::printf("window none\n");
        return 1;
    }
    const bool accessible = argc == 2 && std::wstring(argv[1]) == L"accessible";
    if (argc > 1 && !accessible && !Act(form, argc, argv)) {
        std::printf(
            "usage: brenlo_probe [--dpi DPI] [settext NAME TEXT | replacesel NAME TEXT | limittext NAME N | "
            "readonly NAME | userdata NAME N | close | minimize | restore | dpichanged DPI [null | bogus] | "
            "accessible | dialogs] | brenlo_probe serve\n");
        return 2;
    }
    if (!IsWindow(form)) {
        std::printf("window closed\n");
        return 0;
    }
    RECT client;
    GetClientRect(form, &client);
    const LONG style = GetWindowLongW(form, GWL_STYLE);
    std::printf("window %s client %ldx%ld overlapped %s\n", Quoted(TextOf(form)).c_str(), client.right, client.bottom,
                (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW ? "yes" : "no");
    RECT frame;
    GetWindowRect(form, &frame);
    std::printf("window at %ld %ld\n", frame.left, frame.top);
    ReportControls(form);
    if (accessible) {
        ReportAccessible(form);
    }
    ReportFocus(form);
    ReportMessageBox(form);
    return 0;
}

std::wstring Wide(const std::string& narrow) {
    std::wstring wide(narrow.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, narrow.data(), static_cast<int>(narrow.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

// A question's line, UTF-8, as the arguments it stands for after the program's name.
std::vector<std::wstring> ArgumentsOf(const std::string& line) {
    std::vector<std::wstring> arguments{L"brenlo_probe"};
    if (line.empty()) {
        return arguments;
    }
    std::string argument;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            arguments.push_back(Wide(argument));
            argument.clear();
        } else if (line[i] == '\\' && i + 1 < line.size()) {
            const char escaped = line[++i];
            argument += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        } else {
            argument += line[i];
        }
    }
    arguments.push_back(Wide(argument));
    return arguments;
}

// Read straight from the handle, which under wine is the Unix pipe the test writes to.
int Serve() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    long questions = 0;
    char buffer[4096];
    DWORD read = 0;
    bool open = true;
    while (open || !pending.empty()) {
        std::size_t end = pending.find('\n');
        if (end == std::string::npos && open) {
            open = ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0;
            pending.append(buffer, open ? read : 0);
            continue;
        }
        if (end == std::string::npos) {
            end = pending.size();  // a last line with no line feed
        }
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::wstring> arguments = ArgumentsOf(line);
        std::vector<wchar_t*> argv;
        for (std::wstring& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int code = Respond(static_cast<int>(arguments.size()), argv.data());
        // The test waits for this line: none of the answer may stay in a buffer.
        std::printf("end %ld %d\n", ++questions, code);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Unaware of the density, it would be told scaled sizes rather than pixels.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc == 2 && std::wstring(argv[1]) == L"serve") {
        return Serve();
    }
    return Respond(argc, argv);
}

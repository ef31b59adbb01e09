// Reports the state of a running Brenlo window, for the tests that drive it
// with real key presses: its caption, client size and frame, each control by
// its place, the texts of the boxes, where the focus is and any message box.
// Controls are named by where they should stand, so a control out of place
// shows up as "?".
//
// With arguments it acts on the window as another program would, then reports:
//   settext NAME TEXT   sends WM_SETTEXT to the control NAME
//   close               posts WM_CLOSE, as End task does
//   minimize | restore  posts the system command of the title bar's buttons
//   accessible          also reports each control's name and description as a
//                       screen reader gets them through Active Accessibility
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kCaption[] = L"Color and hex conversion demo";

struct Place {
    const char* name;
    RECT rect;  // in client pixels at 96 dots per inch
};

// The description's twips divided by 15.
constexpr Place kPlaces[] = {
    {"txtH(2)", {224, 225, 265, 253}}, {"txtH(1)", {224, 153, 265, 181}}, {"txtH(0)", {224, 81, 265, 109}},
    {"txtd(2)", {104, 225, 145, 253}}, {"txtd(1)", {104, 153, 145, 181}}, {"txtd(0)", {104, 81, 145, 109}},
    {"picC", {304, 72, 497, 262}},     {"Label5", {208, 36, 265, 55}},    {"Label4", {96, 36, 153, 55}},
    {"Label3", {16, 225, 73, 244}},    {"Label2", {16, 153, 73, 172}},    {"Label1", {16, 81, 73, 100}},
};

std::string Utf8(const std::wstring& wide) {
    std::string narrow(wide.size() * 3, '\0');
    narrow.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                                narrow.data(), static_cast<int>(narrow.size()),
                                                                nullptr, nullptr)));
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
        if (EqualRect(&rect, &place.rect)) {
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
        const HRESULT result = AccessibleObjectFromWindow(child, OBJID_CLIENT, __uuidof(IAccessible),
                                                          reinterpret_cast<void**>(&object));
        if (FAILED(result)) {
            std::printf("accessible %s failed %#lx\n", NameOf(form, child), static_cast<unsigned long>(result));
            continue;
        }
        std::printf("accessible %s %s %s\n", NameOf(form, child),
                    Quoted(Answer(object, &IAccessible::get_accName)).c_str(),
                    Quoted(Answer(object, &IAccessible::get_accDescription)).c_str());
        object->Release();
    }
    CoUninitialize();
}

void ReportFocus(HWND form) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info);
    const char* name = info.hwndFocus == nullptr      ? "none"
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

void ReportMessageBox(HWND form) {
    MessageSearch search{form, nullptr};
    EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        std::printf("message none\n");
        return;
    }
    std::string texts;
    std::string buttons;
    bool icon = false;
    for (HWND child = GetWindow(search.found, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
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
                Quoted(TextOf(search.found)).c_str(), texts.c_str(), buttons.c_str(), icon ? "yes" : "no");
}

}  // namespace

HWND ControlNamed(HWND form, const std::string& name) {
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (name == NameOf(form, child)) {
            return child;
        }
    }
    return nullptr;
}

// Returns false when the arguments ask for nothing it knows.
bool Act(HWND form, int argc, wchar_t** argv) {
    const std::wstring action = argv[1];
    if (action == L"settext" && argc == 4) {
        HWND control = ControlNamed(form, Utf8(argv[2]));
        if (control == nullptr) {
            return false;
        }
        // The box may answer with a modal message, which holds the reply back.
        SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]), SMTO_NORMAL, 1000, nullptr);
    } else if (action == L"close" && argc == 2) {
        PostMessageW(form, WM_CLOSE, 0, 0);
    } else if ((action == L"minimize" || action == L"restore") && argc == 2) {
        PostMessageW(form, WM_SYSCOMMAND, action == L"minimize" ? SC_MINIMIZE : SC_RESTORE, 0);
    } else {
        return false;
    }
    Sleep(500);
    return true;
}

// Exit code 1 while no Brenlo window is open, so a script can wait for one.
int wmain(int argc, wchar_t** argv) {
    HWND form = FindWindowW(nullptr, kCaption);
    if (form == nullptr) {
        std::printf("window none\n");
        return 1;
    }
    const bool accessible = argc == 2 && std::wstring(argv[1]) == L"accessible";
    if (argc > 1 && !accessible && !Act(form, argc, argv)) {
        std::printf("usage: brenlo_probe [settext NAME TEXT | close | minimize | restore | accessible]\n");
        return 2;
    }
    if (!IsWindow(form)) {
        std::printf("window closed\n");
        return 0;
    }
    RECT client;
    GetClientRect(form, &client);
    const LONG style = GetWindowLongW(form, GWL_STYLE);
    std::printf("window %s client %ldx%ld overlapped %s\n", Quoted(TextOf(form)).c_str(), client.right,
                client.bottom, (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW ? "yes" : "no");
    ReportControls(form);
    if (accessible) {
        ReportAccessible(form);
    }
    ReportFocus(form);
    ReportMessageBox(form);
    return 0;
}

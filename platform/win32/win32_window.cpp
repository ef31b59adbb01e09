#include "win32_window.h"

#include "accessible_control.h"
#include "font_fitting.h"
#include "gated_control.h"
#include "message_box_gate.h"
#include "message_gate.h"
#include "runtime_error.h"
#include "swatch.h"
#include "text_box.h"
#include "win32_calls.h"
#include "window_description.h"
#include "window_table.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr wchar_t kFormClass[] = L"BrenloForm";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kIconResource = 1;
// Asks the open message to close again, until it has.
constexpr UINT_PTR kCloseMessageTimer = 1;

thread_local WindowTable<Win32Window*> forms;

void RegisterFormClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    // A build without the icon resource still gets a window, with the default icon.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFormClass;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        ThrowLastError("RegisterClassExW");
    }
}

SIZE ScreenDotsPerInch() {
    HDC screen = Checked(GetDC(nullptr), "GetDC");
    const SIZE dotsPerInch{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
    return dotsPerInch;
}

// The density of the screen the window stands on, where Windows keeps one for
// each screen (10 and later: looked up at run time, so that older ones still
// start the program); elsewhere 0.
UINT SystemDensityOf(HWND window) {
    static const auto getDpiForWindow =
        Lookup<decltype(&GetDpiForWindow)>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    return getDpiForWindow != nullptr ? getDpiForWindow(window) : 0;
}

// Windows scales a screen from 100 % to 500 %.
constexpr UINT kLeastDotsPerInch = 96;
constexpr UINT kMostDotsPerInch = 96 * 5;

// The suggested place of a density change, when it can be read and lies on a
// screen: another program can send the message with any address in it.
std::optional<RECT> SuggestedPlace(LPARAM address) {
    RECT place;
    SIZE_T read = 0;
    if (!ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(address), &place, sizeof place, &read) ||
        read != sizeof place || place.right <= place.left || place.bottom <= place.top) {
        return std::nullopt;
    }
    // A place too large to size a window by, or whose title bar stands on no
    // screen, would leave the window where nobody can reach it.
    const std::int64_t width = std::int64_t{place.right} - place.left;
    const std::int64_t height = std::int64_t{place.bottom} - place.top;
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    const RECT titleBar{place.left, place.top, place.right,
                        place.top + static_cast<LONG>(std::min<std::int64_t>(height, GetSystemMetrics(SM_CYCAPTION)))};
    if (MonitorFromRect(&titleBar, MONITOR_DEFAULTTONULL) == nullptr) {
        return std::nullopt;
    }
    return place;
}

DWORD AlignmentStyle(const ControlDescription& control) {
    const bool edit = control.kind == ControlClass::TextBox;
    switch (control.alignment) {
    case Alignment::RightJustify:
        return edit ? ES_RIGHT : SS_RIGHT;
    case Alignment::Center:
        return edit ? ES_CENTER : SS_CENTER;
    case Alignment::LeftJustify:
        break;
    }
    return edit ? ES_LEFT : SS_LEFT;
}

// Closes a message box that `owner` owns; it ends as its OK button would.
BOOL CALLBACK CloseMessageOf(HWND window, LPARAM owner) {
    wchar_t className[8] = {};
    GetClassNameW(window, className, 8);
    if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && lstrcmpW(className, L"#32770") == 0) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

}  // namespace

Win32Window::Win32Window(const FormDescription& description, std::u16string_view messageTitle, DensitySource densityOf)
    : description_(description),
      runtime_(description, *this, messageTitle, kWindowsConventions),
      densityOf_(densityOf != nullptr ? densityOf : SystemDensityOf) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFormClass(instance, WindowProcedure);
    RegisterSwatchClass(instance);

    // Sized at the system's density first; LayOut sizes it again for the
    // screen it lands on.
    const SIZE systemDotsPerInch = ScreenDotsPerInch();
    RECT frame{0, 0, PixelsOf(description.clientWidth, systemDotsPerInch.cx),
               PixelsOf(description.clientHeight, systemDotsPerInch.cy)};
    Checked(AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0), "AdjustWindowRectEx");
    Checked(CreateWindowExW(0, kFormClass, WideOf(Text(description.caption)), kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this),
            "CreateWindowExW");

    // Created in tab order, the z-order is the tab order that Tab follows.
    controls_.reserve(description.controls.size());
    indexOfPlace_.resize(description.controls.size());
    for (const std::size_t place : runtime_.TabOrder()) {
        indexOfPlace_[place] = controls_.size();
        CreateControl(description.controls[place], place);
    }
    const auto dotsPerInch = static_cast<LONG>(densityOf_(hwnd_));
    LayOut(dotsPerInch > 0 ? SIZE{dotsPerInch, dotsPerInch} : systemDotsPerInch);
}

Win32Window::~Win32Window() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
    for (const auto& [description, font] : fonts_) {
        DeleteObject(font);
    }
}

void Win32Window::CreateControl(const ControlDescription& control, std::size_t place) {
    const wchar_t* windowClass = kSwatchClass;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD extendedStyle = WS_EX_CLIENTEDGE;
    switch (control.kind) {
    case ControlClass::TextBox:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | AlignmentStyle(control);
        // No scroll bars; without ES_AUTOVSCROLL a line break that does not fit would be refused.
        style |= control.multiLine ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
        break;
    case ControlClass::Label:
        windowClass = L"STATIC";
        style |= AlignmentStyle(control);
        extendedStyle = 0;
        break;
    case ControlClass::PictureBox:
        style |= WS_TABSTOP;
        break;
    }
    // Placed, sized and given its font by LayOut.
    HWND hwnd = Checked(CreateWindowExW(extendedStyle, windowClass, WideOf(Text(control.text)), style, 0, 0, 0, 0,
                                        hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr),
                        "CreateWindowExW");
    if (control.kind == ControlClass::PictureBox) {
        MessageGate::Enrol(hwnd, WindowKind::Swatch);
        SetSwatchColour(hwnd, control.backColour.value_or(GetSysColor(COLOR_BTNFACE)));
    } else if (control.kind == ControlClass::Label) {
        GateControl(hwnd, WindowKind::Label);
    }
    std::unique_ptr<TextBox> textBox;
    if (control.kind == ControlClass::TextBox) {
        textBox = std::make_unique<TextBox>(hwnd, runtime_, place, control.maxLength);
    }
    // A label needs nothing: the system names a static control by its caption.
    if (control.kind != ControlClass::Label) {
        SetAccessibleText(hwnd, control.accessibleName, control.accessibleDescription);
    }
    controls_.push_back({&control, place, hwnd, std::move(textBox)});
}

void Win32Window::LayOut(SIZE dotsPerInch) {
    // Made anew for this density; the old ones go once no control uses them.
    std::map<const FontDescription*, HFONT> oldFonts = std::exchange(fonts_, {});
    for (const Control& control : controls_) {
        const ControlDescription& place = *control.description;
        // Edges, not sizes, are scaled, so that edges that line up in twips
        // line up in pixels at any density.
        const int left = PixelsOf(place.left, dotsPerInch.cx);
        const int top = PixelsOf(place.top, dotsPerInch.cy);
        Checked(MoveWindow(control.hwnd, left, top, PixelsOf(place.left + place.width, dotsPerInch.cx) - left,
                           PixelsOf(place.top + place.height, dotsPerInch.cy) - top, TRUE),
                "MoveWindow");
    }
    // Every control in its place first: a font is fitted to the rooms of all that use it.
    for (const Control& control : controls_) {
        const ControlDescription& place = *control.description;
        if (place.font != nullptr) {
            SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*place.font, dotsPerInch.cy)),
                         TRUE);
        }
        if (place.kind == ControlClass::TextBox) {
            // An edit control takes a new font's own margins, which would
            // wrap a full box onto a second line.
            SendMessageW(control.hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
        }
    }
    for (const auto& [description, font] : oldFonts) {
        DeleteObject(font);
    }

    // A minimised or maximised window keeps the size it has until it is restored.
    dotsPerInch_ = dotsPerInch;
    fitOnRestore_ = IsIconic(hwnd_) || IsZoomed(hwnd_);
    if (!fitOnRestore_) {
        FitClientArea();
    }
}

// The frame is whatever the window has at its density; the client area is the description's.
void Win32Window::FitClientArea() {
    const SIZE dotsPerInch = dotsPerInch_;
    RECT window;
    RECT client;
    Checked(GetWindowRect(hwnd_, &window), "GetWindowRect");
    Checked(GetClientRect(hwnd_, &client), "GetClientRect");
    const int width = PixelsOf(description_.clientWidth, dotsPerInch.cx) + (window.right - window.left) - client.right;
    const int height =
        PixelsOf(description_.clientHeight, dotsPerInch.cy) + (window.bottom - window.top) - client.bottom;
    Checked(SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE),
            "SetWindowPos");
}

HFONT Win32Window::FontFor(const FontDescription& font, int dotsPerInchY) {
    auto [made, isNew] = fonts_.try_emplace(&font);
    if (isNew) {
        // The face asked for may be missing and what stands in for it wider:
        // the first texts and captions must still show whole.
        std::vector<TextInRoom> texts;
        for (const Control& control : controls_) {
            if (control.description->font == &font) {
                RECT room;
                Checked(GetClientRect(control.hwnd, &room), "GetClientRect");
                texts.push_back({control.description->text, {room.right, room.bottom}});
            }
        }
        const Text face(font.face);
        // A negative height asks for the character height, not the cell's.
        const auto make = [&](int pixelHeight) {
            return Checked(CreateFontW(-pixelHeight, 0, 0, 0, font.weight, font.italic, font.underline, font.strikeOut,
                                       static_cast<DWORD>(font.charSet), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, WideOf(face)),
                           "CreateFontW");
        };
        made->second = FittingFont(make, MulDiv(font.pixelHeight, dotsPerInchY, 96), texts);
    }
    return made->second;
}

void Win32Window::Show(int showCommand) {
    ShowWindow(hwnd_, showCommand);
    Checked(UpdateWindow(hwnd_), "UpdateWindow");
}

void Win32Window::MoveFocus(bool backwards) {
    HWND from = GetFocus();
    if (from != nullptr && !IsChild(hwnd_, from)) {
        from = nullptr;
    }
    if (HWND next = GetNextDlgTabItem(hwnd_, from, backwards)) {
        SetFocus(next);
    }
}

// The run time keeps the history: every kind of write is the same to the control.
void Win32Window::ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                               WriteKind /*kind*/) {
    At(control).textBox->Write(from, to, text);
}

Text Win32Window::BoxText(std::size_t control) {
    return WindowText(At(control).hwnd);
}

Text Win32Window::ClipboardText() {
    return ::ClipboardText(hwnd_);
}

void Win32Window::SetClipboardText(std::u16string_view text) {
    ::SetClipboardText(hwnd_, text);
}

Selection Win32Window::BoxSelection(std::size_t control) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(At(control).hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

void Win32Window::SelectInBox(std::size_t control, Selection selection) {
    SendMessageW(At(control).hwnd, EM_SETSEL, selection.anchor, static_cast<LPARAM>(selection.position));
}

void Win32Window::PaintSwatch(std::size_t control, Colour colour) {
    SetSwatchColour(At(control).hwnd, colour);  // Colour has COLORREF's layout
}

void Win32Window::ShowMessageBox(const Text& title, const Text& text) {
    if (hwnd_ == nullptr) {
        return;
    }
    int shown = 0;
    DWORD error = 0;
    {
        const MessageBoxGate gate(hwnd_);
        shown = MessageBoxW(hwnd_, WideOf(text), WideOf(title), MB_OK);
        error = GetLastError();
    }
    if (hwnd_ != nullptr) {
        KillTimer(hwnd_, kCloseMessageTimer);
    }
    // A message whose window went away while it was open, its own or the
    // main window, ended as OK ends it: that is not an error.
    if (shown == 0 && error != ERROR_INVALID_WINDOW_HANDLE && hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetLastError(error);
        ThrowLastError("MessageBoxW");
    }
}

void Win32Window::FocusControl(std::size_t control) {
    if (hwnd_ != nullptr && !IsIconic(hwnd_)) {
        SetFocus(At(control).hwnd);
    }
}

void Win32Window::EndProgram(int exitCode) {
    exitCode_ = exitCode;
}

void Win32Window::CloseWindow() {
    // Posted: a control's own code may still be on the stack below.
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

// A close that comes while the message is still being made finds no window
// to close: the timer asks again until the message has returned.
void Win32Window::CloseMessageBox() {
    EnumThreadWindows(GetCurrentThreadId(), CloseMessageOf, reinterpret_cast<LPARAM>(hwnd_));
    if (hwnd_ != nullptr) {
        SetTimer(hwnd_, kCloseMessageTimer, 100, nullptr);
    }
}

void Win32Window::RestoreFocus() {
    const std::optional<std::size_t> control = runtime_.LastFocus() ? runtime_.LastFocus() : runtime_.FirstFocus();
    HWND focus = control ? At(*control).hwnd : nullptr;
    if (focus != nullptr && !IsIconic(hwnd_) && GetFocus() != focus) {
        SetFocus(focus);
    }
}

void Win32Window::Notify(HWND child, WORD code) {
    const auto found = std::ranges::find(controls_, child, &Control::hwnd);
    if (found == controls_.end() || (code != EN_SETFOCUS && code != EN_CHANGE)) {
        return;
    }
    if (code == EN_SETFOCUS) {
        runtime_.FocusEntered(found->place);
    } else if (found->textBox) {
        runtime_.Reconcile(found->place);  // nothing to do after the run time's own write
    }
}

// Moved onto a screen of another density: the window takes the place Windows
// suggests and is laid out anew for the new density. Only a change that
// Windows could have sent is taken; another program can send any.
void Win32Window::DensityChanged(WPARAM wParam, LPARAM lParam) {
    const UINT dotsPerInch = LOWORD(wParam);
    const UINT known = densityOf_(hwnd_);
    const std::optional<RECT> suggested = SuggestedPlace(lParam);
    if (dotsPerInch != HIWORD(wParam) || dotsPerInch < kLeastDotsPerInch || dotsPerInch > kMostDotsPerInch ||
        (known != 0 && dotsPerInch != known) || !suggested) {
        return;
    }
    // A minimised or maximised window keeps its place; it is sized when restored.
    if (!IsIconic(hwnd_) && !IsZoomed(hwnd_)) {
        Checked(SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                             suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE),
                "SetWindowPos");
    }
    const auto both = static_cast<LONG>(dotsPerInch);
    LayOut({both, both});
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> refused = MessageGate::Refusal(WindowKind::Form, message, wParam)) {
        return *refused;
    }
    if (message == WM_NCCREATE) {
        auto* created = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->hwnd_ = hwnd;
        forms.Add(hwnd, created);
        MessageGate::Enrol(hwnd, WindowKind::Form);
    }
    Win32Window* const* found = forms.Find(hwnd);
    if (found == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    Win32Window* self = *found;
    // A handler's run-time error must not unwind through the system's frames.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        EndWithError(hwnd, self->runtime_.MessageTitle());
    }
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0) {
            Notify(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
            return 0;
        }
        break;
    // A plain window would take the focus itself on activation; give it back
    // to the control the user was in, as a dialog does, but not while the
    // window is minimised: it returns when the window is restored.
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
            RestoreFocus();
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED && std::exchange(fitOnRestore_, false)) {
            FitClientArea();
        }
        if (wParam != SIZE_MINIMIZED && GetActiveWindow() == hwnd_) {
            RestoreFocus();
        }
        break;
    case WM_DPICHANGED:
        DensityChanged(wParam, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == kCloseMessageTimer) {
            EnumThreadWindows(GetCurrentThreadId(), CloseMessageOf, reinterpret_cast<LPARAM>(hwnd_));
            return 0;
        }
        break;
    case WM_CLOSE:
        // An open menu's loop (a box's context menu, over the window or over
        // the message) would hold the loops below it, and take the quit,
        // until the user dismissed it: it ends first, and the close comes
        // again to the loop below, after the menu's end.
        if (MenuOpen()) {
            EndMenu();
            PostMessageW(hwnd_, WM_CLOSE, 0, 0);
            return 0;
        }
        if (!runtime_.CloseRequested()) {
            return 0;
        }
        break;
    case WM_DESTROY:
        MessageGate::Quit(exitCode_);
        return 0;
    case WM_NCDESTROY: {
        const LRESULT result = DefWindowProcW(hwnd_, message, wParam, lParam);
        forms.Remove(hwnd_);
        MessageGate::Withdraw(hwnd_);
        hwnd_ = nullptr;
        return result;
    }
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

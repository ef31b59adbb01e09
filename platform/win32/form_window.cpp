#include "form_window.h"

#include "runtime_error.h"
#include "swatch.h"
#include "text_box.h"
#include "win32_calls.h"
#include "window_description.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr wchar_t kFormClass[] = L"BrenloForm";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kIconResource = 1;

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
// start the program); elsewhere the one density of every screen.
SIZE DotsPerInchOf(HWND window) {
    // Through void (*)(), which the compiler lets stand for any function type.
    static const auto getDpiForWindow = reinterpret_cast<decltype(&GetDpiForWindow)>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        if (const auto dotsPerInch = static_cast<LONG>(getDpiForWindow(window)); dotsPerInch > 0) {
            return {dotsPerInch, dotsPerInch};
        }
    }
    return ScreenDotsPerInch();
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

FormWindow::FormWindow(const FormDescription& description, std::u16string_view messageTitle)
    : description_(description), messageTitle_(messageTitle) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterFormClass(instance, WindowProcedure);
    RegisterSwatchClass(instance);

    // Sized at the system's density first; LayOut sizes it again for the
    // screen it lands on.
    const SIZE dotsPerInch = ScreenDotsPerInch();
    RECT frame{0, 0, PixelsOf(description.clientWidth, dotsPerInch.cx),
               PixelsOf(description.clientHeight, dotsPerInch.cy)};
    Checked(AdjustWindowRectEx(&frame, kFormStyle, FALSE, 0), "AdjustWindowRectEx");
    Checked(CreateWindowExW(0, kFormClass, WideOf(Text(description.caption)), kFormStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            instance, this),
            "CreateWindowExW");

    // Created in tab order, the z-order is the tab order that Tab follows.
    std::vector<const ControlDescription*> inTabOrder;
    for (const ControlDescription& control : description.controls) {
        inTabOrder.push_back(&control);
    }
    std::ranges::stable_sort(inTabOrder, {}, &ControlDescription::tabIndex);
    controls_.reserve(inTabOrder.size());
    for (const ControlDescription* control : inTabOrder) {
        CreateControl(*control);
    }
    LayOut(DotsPerInchOf(hwnd_));
    const auto first = std::ranges::find_if(controls_, [](const Control& control) {
        return control.description->kind != ControlClass::Label;
    });
    focus_ = first != controls_.end() ? first->hwnd : nullptr;
}

FormWindow::~FormWindow() {
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
    }
    for (const auto& [description, font] : fonts_) {
        DeleteObject(font);
    }
}

void FormWindow::CreateControl(const ControlDescription& control) {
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
    if (control.kind == ControlClass::TextBox && control.maxLength > 0) {
        SendMessageW(hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(control.maxLength), 0);
    }
    if (control.kind == ControlClass::PictureBox) {
        SetSwatchColour(hwnd, control.backColour.value_or(GetSysColor(COLOR_BTNFACE)));
    }
    std::optional<Box> box;
    if (const auto array = BoxArrayNamed(control.name); array && control.index) {
        box = Box{*array, *control.index};
    }
    std::unique_ptr<TextBox> textBox;
    if (control.kind == ControlClass::TextBox) {
        textBox = std::make_unique<TextBox>(hwnd);
    }
    controls_.push_back({&control, hwnd, box, Text(control.text), std::move(textBox)});
}

void FormWindow::LayOut(SIZE dotsPerInch) {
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

    // A minimised or maximised window keeps the size it has. The frame is
    // whatever the window has at this density; the client area is the description's.
    if (IsIconic(hwnd_) || IsZoomed(hwnd_)) {
        return;
    }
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

HFONT FormWindow::FontFor(const FontDescription& font, int dotsPerInchY) {
    auto [made, isNew] = fonts_.try_emplace(&font);
    if (isNew) {
        // A negative height asks for the character height, not the cell's.
        made->second = Checked(CreateFontW(-MulDiv(font.pixelHeight, dotsPerInchY, 96), 0, 0, 0, font.weight,
                                           font.italic, font.underline, font.strikeOut,
                                           static_cast<DWORD>(font.charSet), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, WideOf(Text(font.face))),
                               "CreateFontW");
    }
    return made->second;
}

void FormWindow::Show(int showCommand) {
    ShowWindow(hwnd_, showCommand);
    Checked(UpdateWindow(hwnd_), "UpdateWindow");
}

void FormWindow::MoveFocus(bool backwards) {
    HWND from = GetFocus();
    if (from != nullptr && !IsChild(hwnd_, from)) {
        from = nullptr;
    }
    if (HWND next = GetNextDlgTabItem(hwnd_, from, backwards)) {
        SetFocus(next);
    }
}

Text FormWindow::GetText(Box box) {
    return WindowText(BoxControl(box).hwnd);
}

void FormWindow::SetText(Box box, const Text& text) {
    Control& control = BoxControl(box);
    const Text old = WindowText(control.hwnd);
    if (text == old) {
        return;
    }
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    SendMessageW(control.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                 reinterpret_cast<LPARAM>(&selectionEnd));
    // A single-line edit control notifies EN_CHANGE for the write itself,
    // which would be a second Change.
    settingText_ = control.hwnd;
    const BOOL written = control.textBox->Write(text);
    settingText_ = nullptr;
    Checked(written, "SetWindowTextW");
    // Writing moves the caret to the start; a rewrite of the box being typed
    // into, such as upper-casing it, must leave the caret where the typing goes on.
    if (text.size() == old.size()) {
        SendMessageW(control.hwnd, EM_SETSEL, selectionStart, static_cast<LPARAM>(selectionEnd));
    }
    control.shown = text;
    Raise(control, BoxEvent::Change);
}

void FormWindow::SetBackColour(Colour colour) {
    const auto swatch = std::ranges::find_if(controls_, [](const Control& control) {
        return control.description->kind == ControlClass::PictureBox;
    });
    if (swatch == controls_.end()) {
        throw RuntimeError(RuntimeError::NoSuchControl, "The window has no picture box");
    }
    SetSwatchColour(swatch->hwnd, colour);  // Colour has COLORREF's layout
}

void FormWindow::ShowMessage(const Text& prompt) {
    // The window is closing: the message would outlive it.
    if (closeWhenIdle_ || hwnd_ == nullptr) {
        return;
    }
    messageOpen_ = true;
    const int shown = MessageBoxW(hwnd_, WideOf(prompt), WideOf(messageTitle_), MB_OK);
    messageOpen_ = false;
    // A message whose window went away while it was open is not an error.
    if (shown == 0 && hwnd_ != nullptr && IsWindow(hwnd_)) {
        ThrowLastError("MessageBoxW");
    }
}

void FormWindow::CloseMessage() {
    EnumThreadWindows(GetCurrentThreadId(), CloseMessageOf, reinterpret_cast<LPARAM>(hwnd_));
}

FormWindow::Control& FormWindow::BoxControl(Box box) {
    const auto found = std::ranges::find(controls_, std::optional<Box>(box), &Control::box);
    if (found == controls_.end()) {
        const char* array = box.array == BoxArray::txtd ? "txtd" : "txtH";
        throw RuntimeError(RuntimeError::NoSuchControl, std::string("Control array element ") + array + "(" +
                                                            std::to_string(box.Index) + ") doesn't exist");
    }
    return *found;
}

void FormWindow::Raise(const Control& control, BoxEvent event) {
    if (handlers_ == nullptr) {
        return;
    }
    ++handlersRunning_;
    RaiseEvent(description_, *handlers_, *control.box, event);
    --handlersRunning_;
    // Closed while a handler ran: the window goes once nothing of it runs.
    if (handlersRunning_ == 0 && closeWhenIdle_) {
        closeWhenIdle_ = false;
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    }
}

void FormWindow::RestoreFocus() {
    if (focus_ != nullptr && !IsIconic(hwnd_) && GetFocus() != focus_) {
        SetFocus(focus_);
    }
}

void FormWindow::Notify(HWND child, WORD code) {
    const auto found = std::ranges::find(controls_, child, &Control::hwnd);
    if (found == controls_.end()) {
        return;
    }
    if (code == EN_SETFOCUS) {
        focus_ = child;
    }
    if (!found->box) {
        return;
    }
    if (code == EN_SETFOCUS) {
        Raise(*found, BoxEvent::GotFocus);
    } else if (code == EN_CHANGE && child != settingText_) {
        // Typing over a selection with the same text notifies but changes nothing.
        Text text = WindowText(child);
        if (text != found->shown) {
            found->shown = std::move(text);
            Raise(*found, BoxEvent::Change);
        }
    }
}

LRESULT CALLBACK FormWindow::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // A handler's run-time error must not unwind through the system's frames.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        EndWithError(hwnd, self->messageTitle_);
    }
}

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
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
        if (wParam != SIZE_MINIMIZED && GetActiveWindow() == hwnd_) {
            RestoreFocus();
        }
        break;
    // Moved onto a screen of another density: the window takes the place
    // Windows suggests and is laid out anew for the new density.
    case WM_DPICHANGED: {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        Checked(SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                             suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE),
                "SetWindowPos");
        LayOut({LOWORD(wParam), HIWORD(wParam)});
        return 0;
    }
    case WM_CLOSE:
        // Destroying the window under a running handler, or under its open
        // message, would pull the controls away from it.
        if (handlersRunning_ > 0) {
            closeWhenIdle_ = true;
            if (messageOpen_) {
                CloseMessage();
            }
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        const LRESULT result = DefWindowProcW(hwnd_, message, wParam, lParam);
        hwnd_ = nullptr;
        return result;
    }
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

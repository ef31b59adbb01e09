#include "text_box.h"

#include "accessible_control.h"
#include "form_runtime.h"
#include "message_gate.h"
#include "win32_calls.h"
#include "window_table.h"

#include <imm.h>

#include <utility>

namespace {

thread_local WindowTable<TextBox*> boxes;

constexpr bool KeyDown(SHORT state) {
    return state < 0;
}

LPARAM UnitsParameter(const Text& text) {
    return reinterpret_cast<LPARAM>(text.c_str());
}

// Messages that only read the control, or set its selection: the run time
// itself sends them while it reconciles.
bool OnlyReads(UINT message) {
    switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_GETDLGCODE:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_GETLINE:
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS:
    case EM_GETFIRSTVISIBLELINE:
    case EM_GETRECT:
    case EM_GETMARGINS:
    case EM_GETMODIFY:
        return true;
    default:
        return false;
    }
}

}  // namespace

TextBox::TextBox(HWND edit, FormRuntime& runtime, std::size_t place, int maxLength)
    : hwnd_(edit), runtime_(runtime), place_(place), maxLength_(maxLength) {
    boxes.Add(hwnd_, this);
    MessageGate::Enrol(hwnd_, WindowKind::Box);
    original_ = reinterpret_cast<WNDPROC>(
        Checked(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)), "SetWindowLongPtrW"));
}

TextBox::~TextBox() {
    if (IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    }
    boxes.Remove(hwnd_);
    MessageGate::Withdraw(hwnd_);
}

void TextBox::Write(std::size_t from, std::size_t to, std::u16string_view text) {
    // Straight to the edit control, beyond its own undo: the run time keeps
    // the history, and the change notice that follows finds nothing to
    // reconcile.
    const Text written(text);
    Original(EM_SETSEL, from, static_cast<LPARAM>(to));
    Original(EM_REPLACESEL, FALSE, UnitsParameter(written));
}

LRESULT CALLBACK TextBox::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> refused = MessageGate::Refusal(WindowKind::Box, message, wParam)) {
        return *refused;
    }
    TextBox* const* self = boxes.Find(hwnd);
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        RemoveAccessibleText(hwnd);
        const auto original = (*self)->original_;
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        boxes.Remove(hwnd);
        MessageGate::Withdraw(hwnd);
        return CallWindowProcW(original, hwnd, message, wParam, lParam);
    }
    return (*self)->HandleMessage(message, wParam, lParam);
}

LRESULT TextBox::Original(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(original_, hwnd_, message, wParam, lParam);
}

LRESULT TextBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> handled = HandleEdit(message, wParam, lParam)) {
        return *handled;
    }
    if (const std::optional<LRESULT> handled = HandleInputMethod(message, wParam, lParam)) {
        return *handled;
    }
    switch (message) {
    case EM_CANUNDO:
        return runtime_.CanStepHistory(place_, false);
    case WM_CONTEXTMENU:
        ShowContextMenu(lParam);
        return 0;
    // The limit is the description's MaxLength, whatever another program
    // sets: the control's own would cut the run time's writes.
    case EM_SETLIMITTEXT:
        return 0;
    case EM_GETLIMITTEXT:
        return maxLength_ > 0 ? maxLength_ : Original(message, wParam, lParam);
    case EM_SETREADONLY:
    case WM_STYLECHANGED: {
        const LRESULT result = Original(message, wParam, lParam);
        runtime_.ReadOnlyChanged(place_, ReadOnly());
        return result;
    }
    case WM_KILLFOCUS:
        pendingHighSurrogate_ = 0;
        break;
    case WM_GETOBJECT:
        if (const auto answer = AnswerObjectRequest(hwnd_, wParam, lParam)) {
            return *answer;
        }
        break;
    }
    return PassOn(message, wParam, lParam);
}

std::optional<LRESULT> TextBox::HandleEdit(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
        return Character(message, static_cast<char16_t>(wParam), lParam);
    case WM_UNICHAR:
        return UnicodeCharacter(wParam, lParam);
    case WM_PASTE:
        ReportSelection();
        runtime_.EditSelection(place_, EntryRoute::Pasted, ClipboardText(hwnd_));
        return 0;
    case EM_REPLACESEL: {
        const auto* units = reinterpret_cast<const char16_t*>(lParam);
        ReportSelection();
        // Asked to be beyond undo: nothing is left to undo once it went in.
        if (runtime_.EditSelection(place_, EntryRoute::Outside, units != nullptr ? units : u"") && !wParam) {
            runtime_.ForgetHistory(place_);
        }
        return 0;
    }
    case EM_EMPTYUNDOBUFFER:
        runtime_.ForgetHistory(place_);
        return 0;
    case WM_KEYDOWN:
        return HandleKey(wParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK && (lParam & (1 << 29)) != 0) {  // Alt+Backspace
            Press({EditKey::Backspace, false, KeyDown(GetKeyState(VK_SHIFT)), true});
            return 0;
        }
        return std::nullopt;
    case WM_CUT:
        ReportSelection();
        runtime_.Cut(place_);
        return 0;
    case WM_CLEAR:
        ReportSelection();
        runtime_.Delete(place_, Deletion::Selection);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        runtime_.StepHistory(place_, false);
        return TRUE;
    case WM_SETTEXT: {
        // Another program's whole text: after the reconcile the control's
        // length is the box's.
        const auto* units = reinterpret_cast<const char16_t*>(lParam);
        runtime_.Reconcile(place_);
        const auto length = static_cast<std::size_t>(Original(WM_GETTEXTLENGTH, 0, 0));
        runtime_.Edit(place_, EntryRoute::Outside, {0, length, units != nullptr ? units : u""});
        return TRUE;
    }
    }
    return std::nullopt;
}

// The keys by which the edit control would change its text without a
// message of its own: Delete in any form, and Shift+Insert. The rest move,
// select or copy.
std::optional<LRESULT> TextBox::HandleKey(WPARAM key) {
    const bool control = KeyDown(GetKeyState(VK_CONTROL));
    const bool shift = KeyDown(GetKeyState(VK_SHIFT));
    if (key == VK_DELETE) {
        Press({EditKey::Delete, control, shift, false});
        return 0;
    }
    if (key == VK_INSERT) {
        ReportSelection();
        if (runtime_.Key(place_, {EditKey::Insert, control, shift, false})) {
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<LRESULT> TextBox::HandleInputMethod(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        runtime_.Composing(place_, true);
        break;
    case WM_IME_ENDCOMPOSITION:
        runtime_.Composing(place_, false);
        break;
    case WM_IME_COMPOSITION:
        if ((lParam & GCS_RESULTSTR) != 0) {
            Text result;
            if (HIMC context = ImmGetContext(hwnd_)) {
                const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
                if (bytes > 0) {
                    result.resize(static_cast<std::size_t>(bytes) / sizeof(char16_t));
                    ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
                }
                ImmReleaseContext(hwnd_, context);
            }
            // The commit goes in whole, as one text; the default procedure
            // would hand it on a character at a time.
            ReportSelection();
            runtime_.Compose(place_, std::move(result));
            lParam &= ~static_cast<LPARAM>(GCS_RESULTSTR);
        }
        break;
    default:
        return std::nullopt;
    }
    // Left to the edit control, an input method's text would go in unasked;
    // the default procedure shows the pre-edit in a window of its own.
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT TextBox::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    const LRESULT result = Original(message, wParam, lParam);
    // The box may be gone with its window.
    TextBox* const* self = boxes.Find(hwnd);
    if (self != nullptr && *self == this && message != WM_DESTROY && !OnlyReads(message)) {
        runtime_.Reconcile(place_);
    }
    return result;
}

LRESULT TextBox::Character(UINT message, char16_t unit, LPARAM lParam) {
    // A pair's halves arrive one message each.
    const std::optional<Text> typed = TypedCharacter(pendingHighSurrogate_, unit);
    if (!typed) {
        return 0;
    }
    if (typed->size() == 2) {
        Type(*typed);
    } else if (unit == u'\r' || unit == u'\n') {
        Press({EditKey::Enter});
    } else if (unit == u'\b') {
        Press({EditKey::Backspace});
    } else if (unit == 0x7F) {  // what Ctrl+Backspace types
        Press({EditKey::Backspace, true});
    } else if (unit == u'\t' || unit >= u' ') {
        Type(*typed);
    } else if (message == WM_CHAR) {
        // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z come back as WM_COPY, WM_PASTE,
        // WM_CUT and WM_UNDO; the edit control ignores the other controls.
        return PassOn(message, unit, lParam);
    }
    return 0;
}

// A character as one code point, from a program that sends WM_UNICHAR.
LRESULT TextBox::UnicodeCharacter(WPARAM codePoint, LPARAM lParam) {
    if (codePoint == UNICODE_NOCHAR) {
        return TRUE;  // asked whether the box takes WM_UNICHAR: it does
    }
    if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
        const auto above = static_cast<char16_t>(codePoint - 0x10000);
        Type(Text{static_cast<char16_t>(0xD800 + (above >> 10U)), static_cast<char16_t>(0xDC00 + (above & 0x3FFU))});
    } else if (codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint < 0x10000)) {
        Character(WM_CHAR, static_cast<char16_t>(codePoint), lParam);
    }
    return FALSE;
}

void TextBox::ReportSelection() {
    runtime_.Reconcile(place_);
    DWORD start = 0;
    DWORD end = 0;
    Original(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    runtime_.Select(place_, {start, end});
}

void TextBox::Type(Text typed) {
    ReportSelection();
    runtime_.EditSelection(place_, EntryRoute::Typed, std::move(typed));
}

void TextBox::Press(KeyPress press) {
    ReportSelection();
    runtime_.Key(place_, press);
}

// Another program may have made the box read-only, as EM_SETREADONLY does;
// Admit then lets in no route of the user's.
bool TextBox::ReadOnly() const {
    return (GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY) != 0;
}

// The edit control's own menu judges Undo by its own buffer, which the run
// time's history replaces: this one offers each command when it would act,
// and carries it out by the message its key sends.
void TextBox::ShowContextMenu(LPARAM place) {
    // One menu at a time, as Windows allows, and none over an open message,
    // whose window takes no input: a menu's loop would hold the message's
    // loop, and a close that came before the request could no longer end it.
    if (MenuOpen() || !IsWindowEnabled(GetAncestor(hwnd_, GA_ROOT))) {
        return;
    }
    SetFocus(hwnd_);
    POINT at{static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place))};
    if (at.x == -1 && at.y == -1) {  // from the keyboard: at the box's centre, as the edit control's
        RECT box;
        GetWindowRect(hwnd_, &box);
        at = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    DWORD start = 0;
    DWORD end = 0;
    Original(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selected = start != end;
    const bool editable = !ReadOnly();
    const bool allSelected = start == 0 && end == static_cast<DWORD>(Original(WM_GETTEXTLENGTH, 0, 0));
    const struct {
        UINT command;  // 0: a separator
        const wchar_t* text;
        bool enabled;
    } items[] = {
        {WM_UNDO, L"&Undo", runtime_.CanStepHistory(place_, false)},
        {0, nullptr, false},
        {WM_CUT, L"Cu&t", editable && selected},
        {WM_COPY, L"&Copy", selected},
        {WM_PASTE, L"&Paste", editable && IsClipboardFormatAvailable(CF_UNICODETEXT)},
        {WM_CLEAR, L"&Delete", editable && selected},
        {0, nullptr, false},
        {EM_SETSEL, L"Select &All", !allSelected},
    };
    HMENU menu = Checked(CreatePopupMenu(), "CreatePopupMenu");
    for (const auto& item : items) {
        const UINT flags = item.command == 0 ? MF_SEPARATOR : MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED);
        AppendMenuW(menu, flags, item.command, item.text);
    }
    const auto chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    if (chosen == EM_SETSEL) {
        SendMessageW(hwnd_, EM_SETSEL, 0, -1);
    } else if (chosen != 0) {
        SendMessageW(hwnd_, chosen, 0, 0);
    }
}

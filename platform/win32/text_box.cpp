#include "text_box.h"

#include "accessible_control.h"
#include "box_limits.h"
#include "win32_calls.h"

#include <algorithm>
#include <utility>

namespace {

Text ClipboardText(HWND owner) {
    Text text;
    if (!OpenClipboard(owner)) {
        return text;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

constexpr bool KeyDown(SHORT state) {
    return state < 0;
}

}  // namespace

TextBox::TextBox(HWND edit) : hwnd_(edit) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        Checked(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)), "SetWindowLongPtrW"));
}

TextBox::~TextBox() {
    if (IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    }
}

BOOL TextBox::Write(const Text& text, bool joinsUserEdit) {
    writing_ = true;
    const BOOL written = SetWindowTextW(hwnd_, WideOf(text));
    writing_ = false;
    if (!joinsUserEdit) {
        undo_.reset();
        typing_ = false;
    }
    return written;
}

LRESULT CALLBACK TextBox::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TextBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        RemoveAccessibleText(hwnd);
        const auto original = self->original_;
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return CallWindowProcW(original, hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT TextBox::Original(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(original_, hwnd_, message, wParam, lParam);
}

LRESULT TextBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
        return Character(message, static_cast<char16_t>(wParam), lParam);
    // Left to the edit control, an input method's result would go in whole;
    // the default procedure hands it back as WM_IME_CHAR, one unit at a time.
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_PASTE:
        Replace(WithCrLfLineBreaks(ClipboardText(hwnd_)), false);
        return 0;
    case EM_REPLACESEL: {
        const auto* units = reinterpret_cast<const char16_t*>(lParam);
        Replace(WithCrLfLineBreaks(units != nullptr ? units : u""), false);
        if (!wParam) {
            undo_.reset();
        }
        return 0;
    }
    case WM_KEYDOWN:
        // The edit control pastes Shift+Insert without a WM_PASTE.
        if (wParam == VK_INSERT && KeyDown(GetKeyState(VK_SHIFT)) && !KeyDown(GetKeyState(VK_CONTROL))) {
            SendMessageW(hwnd_, WM_PASTE, 0, 0);
            return 0;
        }
        return wParam == VK_DELETE ? Edit(message, wParam, lParam, false) : Original(message, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK && (lParam & (1 << 29)) != 0) {  // Alt+Backspace
            Undo();
            return 0;
        }
        break;
    case WM_CUT:
    case WM_CLEAR:
        return Edit(message, wParam, lParam, false);
    case WM_UNDO:
    case EM_UNDO:
        Undo();
        return TRUE;
    case EM_CANUNDO:
        return undo_.has_value();
    case EM_EMPTYUNDOBUFFER:
        undo_.reset();
        break;
    case WM_SETTEXT: {
        if (writing_) {
            break;
        }
        // Another program's whole text, cut to the limit as a paste is, before
        // the control lays it out: thousands of units would hold the window up.
        const auto* units = reinterpret_cast<const char16_t*>(lParam);
        Text text(units != nullptr ? units : u"");
        text.resize(FittingLength(text, RoomIn(0, 0, static_cast<int>(Original(EM_GETLIMITTEXT, 0, 0)))));
        const Text before = WindowText(hwnd_);
        const LRESULT result = Original(message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
        if (WindowText(hwnd_) != before) {
            undo_.reset();
            typing_ = false;
            NotifyChange();
        }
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
    return Original(message, wParam, lParam);
}

LRESULT TextBox::Character(UINT message, char16_t unit, LPARAM lParam) {
    // A pair's halves arrive one by one; neither goes in without the other.
    if (IS_HIGH_SURROGATE(unit)) {
        pendingHighSurrogate_ = unit;
        return 0;
    }
    const char16_t high = std::exchange(pendingHighSurrogate_, u'\0');
    if (IS_LOW_SURROGATE(unit)) {
        if (high != 0) {
            Replace(Text{high, unit}, true);
        }
        return 0;
    }
    if (unit == u'\r' || unit == u'\n') {
        Replace(u"\r\n", true);
    } else if (unit == u'\t' || (unit >= u' ' && unit != 0x7F)) {
        Replace(Text(1, unit), true);
    } else if (unit == u'\b') {
        return Edit(WM_CHAR, unit, lParam, false);
    } else if (message == WM_CHAR) {
        // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z come back as WM_COPY, WM_PASTE,
        // WM_CUT and WM_UNDO; the edit control ignores the other controls.
        return Original(message, unit, lParam);
    }
    return 0;
}

// The one route for text entering the box. A typed character goes in whole
// or not at all; other text is cut to what fits, and where nothing of it
// fits nothing happens, so the selection is not lost.
void TextBox::Replace(Text text, bool typed) {
    const Snapshot now = Current();
    const auto limit = static_cast<int>(Original(EM_GETLIMITTEXT, 0, 0));
    const std::size_t fits = FittingLength(text, RoomIn(now.text.size(), now.selectionEnd - now.selectionStart, limit));
    if (fits < text.size() && (typed || fits == 0)) {
        return;
    }
    text.resize(fits);
    Edit(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()), typed);
}

// Runs an edit of the user's and keeps what it replaced for undo. Typing that
// goes on where the last typing left the caret joins that edit's undo.
LRESULT TextBox::Edit(UINT message, WPARAM wParam, LPARAM lParam, bool typed) {
    Snapshot before = Current();
    const bool continued =
        typed && typing_ && undo_ && before.selectionStart == before.selectionEnd && before.selectionEnd == typedEnd_;
    const LRESULT result = Original(message, wParam, lParam);
    const Snapshot after = Current();
    if (after.text != before.text) {
        if (!continued) {
            undo_ = std::move(before);
        }
        typing_ = typed;
        typedEnd_ = after.selectionEnd;
    }
    return result;
}

// One level that toggles, like the edit control's own: undoing twice brings
// the edit back. The text returns with the selection it had.
void TextBox::Undo() {
    if (!undo_) {
        return;
    }
    Snapshot target = *std::exchange(undo_, Current());
    typing_ = false;
    Original(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.text.c_str()));
    const auto length = static_cast<DWORD>(target.text.size());
    Original(EM_SETSEL, std::min(target.selectionStart, length), std::min(target.selectionEnd, length));
    NotifyChange();
}

// What a single-line box sends for a change; a multi-line one stays silent
// when its whole text is set.
void TextBox::NotifyChange() {
    SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(hwnd_));
}

TextBox::Snapshot TextBox::Current() {
    Snapshot snapshot{WindowText(hwnd_), 0, 0};
    Original(EM_GETSEL, reinterpret_cast<WPARAM>(&snapshot.selectionStart),
             reinterpret_cast<LPARAM>(&snapshot.selectionEnd));
    return snapshot;
}

#include "text_box.h"

#include "accessible_control.h"
#include "win32_calls.h"
#include "window_table.h"

#include <algorithm>
#include <utility>

namespace {

thread_local WindowTable<TextBox*> boxes;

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

LPARAM UnitsParameter(const Text& text) {
    return reinterpret_cast<LPARAM>(text.c_str());
}

}  // namespace

TextBox::TextBox(HWND edit, BoxAdmission admission, int maxLength)
    : hwnd_(edit), admission_(std::move(admission)), maxLength_(maxLength) {
    boxes.Add(hwnd_, this);
    original_ = reinterpret_cast<WNDPROC>(
        Checked(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)), "SetWindowLongPtrW"));
}

TextBox::~TextBox() {
    if (IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    }
    boxes.Remove(hwnd_);
}

void TextBox::Write(std::size_t from, std::size_t to, std::u16string_view text, bool joinsUserEdit) {
    // Straight to the edit control: the window's own text is not put to
    // Admit, and the control's change notice reports it like any other.
    const Text written(text);
    Original(EM_SETSEL, from, static_cast<LPARAM>(to));
    Original(EM_REPLACESEL, FALSE, UnitsParameter(written));
    if (!joinsUserEdit) {
        undo_.reset();
        typing_ = false;
    }
}

LRESULT CALLBACK TextBox::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TextBox* const* self = boxes.Find(hwnd);
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        RemoveAccessibleText(hwnd);
        const auto original = (*self)->original_;
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        boxes.Remove(hwnd);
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
    switch (message) {
    // Left to the edit control, an input method's result would go in whole;
    // the default procedure hands it back as WM_IME_CHAR, one unit at a time.
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case EM_CANUNDO:
        return undo_.has_value();
    case WM_CONTEXTMENU:
        ShowContextMenu(lParam);
        return 0;
    // The limit is the description's MaxLength, whatever another program
    // sets: the control's own would cut the program's writes.
    case EM_SETLIMITTEXT:
        return 0;
    case EM_GETLIMITTEXT:
        return maxLength_ > 0 ? maxLength_ : Original(message, wParam, lParam);
    case EM_EMPTYUNDOBUFFER:
        undo_.reset();
        break;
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

std::optional<LRESULT> TextBox::HandleEdit(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
        return Character(message, static_cast<char16_t>(wParam), lParam);
    case WM_PASTE:
        EnterByUser(EntryRoute::Pasted, ClipboardText(hwnd_));
        return 0;
    case EM_REPLACESEL: {
        const auto* units = reinterpret_cast<const char16_t*>(lParam);
        Enter(EntryRoute::Pasted, units != nullptr ? units : u"");
        if (!wParam) {
            undo_.reset();
        }
        return 0;
    }
    case WM_KEYDOWN:
        // The edit control pastes Shift+Insert without a WM_PASTE, and cuts
        // with Shift+Delete.
        if (KeyDown(GetKeyState(VK_CONTROL)) || (wParam != VK_INSERT && wParam != VK_DELETE)) {
            return std::nullopt;
        }
        if (wParam == VK_INSERT) {
            return KeyDown(GetKeyState(VK_SHIFT)) ? SendMessageW(hwnd_, WM_PASTE, 0, 0)
                                                  : Original(message, wParam, lParam);
        }
        if (KeyDown(GetKeyState(VK_SHIFT))) {
            Remove(Deletion::Selection, true);
        } else {
            Remove(Deletion::Forwards, false);
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK && (lParam & (1 << 29)) != 0) {  // Alt+Backspace
            Undo();
            return 0;
        }
        return std::nullopt;
    case WM_CUT:
        Remove(Deletion::Selection, true);
        return 0;
    case WM_CLEAR:
        Remove(Deletion::Selection, false);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        Undo();
        return TRUE;
    case WM_SETTEXT:
        SetFromOutside(reinterpret_cast<const char16_t*>(lParam));
        return TRUE;
    }
    return std::nullopt;
}

LRESULT TextBox::Character(UINT message, char16_t unit, LPARAM lParam) {
    // A pair's halves arrive one message each.
    const std::optional<Text> typed = TypedCharacter(pendingHighSurrogate_, unit);
    if (!typed) {
        return 0;
    }
    if (typed->size() == 2) {
        EnterByUser(EntryRoute::Typed, *typed);
        return 0;
    }
    if (unit == u'\r' || unit == u'\n') {
        EnterByUser(EntryRoute::Typed, u"\r\n");
    } else if (unit == u'\t' || (unit >= u' ' && unit != 0x7F)) {
        EnterByUser(EntryRoute::Typed, Text(1, unit));
    } else if (unit == u'\b') {
        Remove(Deletion::Backwards, false);
    } else if (message == WM_CHAR) {
        // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z come back as WM_COPY, WM_PASTE,
        // WM_CUT and WM_UNDO; the edit control ignores the other controls.
        return Original(message, unit, lParam);
    }
    return 0;
}

void TextBox::Enter(EntryRoute route, Text inserted) {
    Snapshot before = Current();
    if (const std::optional<TextEdit> edit =
            admission_(before.text, route, {before.selectionStart, before.selectionEnd, std::move(inserted)})) {
        Apply(std::move(before), *edit, route == EntryRoute::Typed);
    }
}

// Another program may have made the box read-only, as EM_SETREADONLY does:
// then no route of the user's changes it. Programs' writes (WM_SETTEXT,
// EM_REPLACESEL) still go in, as they do into a read-only edit control.
bool TextBox::ReadOnly() const {
    return (GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY) != 0;
}

void TextBox::EnterByUser(EntryRoute route, Text inserted) {
    if (!ReadOnly()) {
        Enter(route, std::move(inserted));
    }
}

void TextBox::Remove(Deletion deletion, bool cut) {
    if (ReadOnly()) {
        return;
    }
    Snapshot before = Current();
    const std::optional<TextEdit> edit =
        admission_(before.text, EntryRoute::Deleted,
                   ProposedDeletion(before.text, before.selectionStart, before.selectionEnd, deletion));
    if (!edit) {
        return;
    }
    if (cut) {
        Original(EM_SETSEL, edit->from, static_cast<LPARAM>(edit->to));
        Original(WM_COPY, 0, 0);
    }
    Apply(std::move(before), *edit, false);
}

void TextBox::SetFromOutside(const char16_t* units) {
    // Another program's whole text, put to Admit before the control lays it
    // out: thousands of units would hold the window up.
    const Snapshot before = Current();
    const std::optional<TextEdit> edit =
        admission_(before.text, EntryRoute::Outside, {0, before.text.size(), units != nullptr ? units : u""});
    if (!edit) {
        return;
    }
    Text text = before.text;
    text.replace(edit->from, edit->to - edit->from, edit->inserted);
    Original(WM_SETTEXT, 0, UnitsParameter(text));
    undo_.reset();
    typing_ = false;
    NotifyChange();
}

// Runs an edit of the user's and keeps what it replaced for undo. Typing that
// goes on where the last typing left the caret joins that edit's undo.
void TextBox::Apply(Snapshot before, const TextEdit& edit, bool typed) {
    const bool continued =
        typed && typing_ && undo_ && before.selectionStart == before.selectionEnd && before.selectionEnd == typedEnd_;
    if (!continued) {
        undo_ = std::move(before);
    }
    typing_ = typed;
    typedEnd_ = static_cast<DWORD>(edit.from + edit.inserted.size());
    // The control's change notice runs the window's code: the undo state
    // above is set first, so that its writes can leave it or clear it.
    Original(EM_SETSEL, edit.from, static_cast<LPARAM>(edit.to));
    Original(EM_REPLACESEL, TRUE, UnitsParameter(edit.inserted));
}

// One level that toggles, like the edit control's own: undoing twice brings
// the edit back. The text returns with the selection it had.
void TextBox::Undo() {
    if (!UndoAllowed()) {
        return;
    }
    Snapshot now = Current();
    Snapshot target = *std::exchange(undo_, std::move(now));
    typing_ = false;
    Original(WM_SETTEXT, 0, UnitsParameter(target.text));
    const auto length = static_cast<DWORD>(target.text.size());
    Original(EM_SETSEL, std::min(target.selectionStart, length), std::min(target.selectionEnd, length));
    NotifyChange();
}

// The edit control's own menu judges Undo by its own buffer, which the
// program's undo replaces: this one offers each command when it would act,
// and carries it out by the message its key sends.
void TextBox::ShowContextMenu(LPARAM place) {
    SetFocus(hwnd_);
    POINT at{static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place))};
    if (at.x == -1 && at.y == -1) {  // from the keyboard: at the box's centre, as the edit control's
        RECT box;
        GetWindowRect(hwnd_, &box);
        at = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    const Snapshot now = Current();
    const bool selected = now.selectionStart != now.selectionEnd;
    const bool editable = !ReadOnly();
    const bool allSelected = now.selectionStart == 0 && now.selectionEnd == now.text.size();
    const struct {
        UINT command;  // 0: a separator
        const wchar_t* text;
        bool enabled;
    } items[] = {
        {WM_UNDO, L"&Undo", UndoAllowed()},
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

bool TextBox::UndoAllowed() {
    if (!undo_ || ReadOnly()) {
        return false;
    }
    const Text now = WindowText(hwnd_);
    return admission_(now, EntryRoute::History, {0, now.size(), undo_->text}).has_value();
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

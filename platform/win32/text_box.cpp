#include "text_box.h"

#include "accessible_control.h"
#include "message_gate.h"
#include "win32_calls.h"
#include "window_table.h"

#include <imm.h>

#include <algorithm>
#include <utility>

namespace {

thread_local WindowTable<TextBox*> boxes;

constexpr bool KeyDown(SHORT state) {
    return state < 0;
}

LPARAM UnitsParameter(const Text& text) {
    return reinterpret_cast<LPARAM>(text.c_str());
}

}  // namespace

TextBox::TextBox(HWND edit, BoxAdmission admission, int maxLength, std::function<void(bool readOnly)> readOnlyChanged)
    : hwnd_(edit),
      admission_(std::move(admission)),
      maxLength_(maxLength),
      readOnlyChanged_(std::move(readOnlyChanged)),
      history_(WindowText(edit), BoxHistory::kToggle),
      announced_(WindowText(edit)) {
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

void TextBox::Write(std::size_t from, std::size_t to, std::u16string_view text, WriteKind kind) {
    // Straight to the edit control: the window's own text is not put to
    // Admit, and the control's change notice reports it like any other.
    const Text written(text);
    announced_.replace(from, to - from, written);
    Original(EM_SETSEL, from, static_cast<LPARAM>(to));
    Original(EM_REPLACESEL, FALSE, UnitsParameter(written));
    announced_ = OwnText();
    history_.Written(kind, announced_, {from + written.size(), from + written.size()});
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
    switch (message) {
    case WM_IME_COMPOSITION:
        if (const std::optional<LRESULT> handled = Composition(message, wParam, lParam)) {
            return *handled;
        }
        [[fallthrough]];
    // Left to the edit control, an input method's text would go in unasked.
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case EM_CANUNDO:
        return history_.Next(false).has_value();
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
        history_.Written(WriteKind::Own, announced_, {});
        return 0;
    case EM_SETREADONLY:
    case WM_STYLECHANGED: {
        const LRESULT result = Original(message, wParam, lParam);
        readOnlyChanged_(ReadOnly());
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
    return Unannounced(message, wParam, lParam);
}

std::optional<LRESULT> TextBox::HandleEdit(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
        return Character(message, static_cast<char16_t>(wParam), lParam);
    case WM_UNICHAR:
        return UnicodeCharacter(wParam, lParam);
    case WM_PASTE:
        Enter(EntryRoute::Pasted, ClipboardText(hwnd_));
        return 0;
    case EM_REPLACESEL: {
        const auto* units = reinterpret_cast<const char16_t*>(lParam);
        const Snapshot before = Current();
        Enter(EntryRoute::Outside, units != nullptr ? units : u"");
        // Asked to be beyond undo: nothing is left to undo, once it changed something.
        if (!wParam && announced_ != before.text) {
            history_.Written(WriteKind::Own, announced_, {});
        }
        return 0;
    }
    case WM_KEYDOWN:
        return HandleKey(wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK && (lParam & (1 << 29)) != 0) {  // Alt+Backspace
            StepHistory();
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
        StepHistory();
        return TRUE;
    case WM_SETTEXT:
        SetFromOutside(reinterpret_cast<const char16_t*>(lParam));
        return TRUE;
    }
    return std::nullopt;
}

// The keys by which the edit control would change its text without a
// message of its own: Shift+Insert pastes, Shift+Delete cuts, Delete and
// Ctrl+Delete take a character or a word.
std::optional<LRESULT> TextBox::HandleKey(WPARAM key, LPARAM /*lParam*/) {
    const bool control = KeyDown(GetKeyState(VK_CONTROL));
    const bool shift = KeyDown(GetKeyState(VK_SHIFT));
    if (key == VK_INSERT && shift && !control) {
        return SendMessageW(hwnd_, WM_PASTE, 0, 0);
    }
    if (key != VK_DELETE) {
        return std::nullopt;
    }
    if (shift && !control) {
        Remove(Deletion::Selection, true);
    } else {
        Remove(control ? Deletion::WordForwards : Deletion::Forwards, false);
    }
    return 0;
}

LRESULT TextBox::Unannounced(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = hwnd_;
    const LRESULT result = Original(message, wParam, lParam);
    TextBox* const* self = boxes.Find(hwnd);
    if (self == nullptr || *self != this || message == WM_DESTROY) {
        return result;
    }
    const Text now = OwnText();
    if (now != announced_) {
        // Taken back, and offered as another program's write of what differs.
        const Text before = announced_;
        Original(WM_SETTEXT, 0, UnitsParameter(before));
        TextEdit proposed = DifferenceOf(before, now);
        const auto from = static_cast<DWORD>(proposed.from);
        const auto to = static_cast<DWORD>(proposed.to);
        Propose(EntryRoute::Outside, {before, from, to}, std::move(proposed));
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
        Enter(EntryRoute::Typed, *typed);
        return 0;
    }
    if (unit == u'\r' || unit == u'\n') {
        Enter(EntryRoute::Typed, u"\r\n");
    } else if (unit == u'\t' || (unit >= u' ' && unit != 0x7F)) {
        Enter(EntryRoute::Typed, Text(1, unit));
    } else if (unit == u'\b') {
        Remove(Deletion::Backwards, false);
    } else if (unit == 0x7F) {  // Ctrl+Backspace
        Remove(Deletion::WordBackwards, false);
    } else if (message == WM_CHAR) {
        // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z come back as WM_COPY, WM_PASTE,
        // WM_CUT and WM_UNDO; the edit control ignores the other controls.
        return Unannounced(message, unit, lParam);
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
        Enter(EntryRoute::Typed,
              Text{static_cast<char16_t>(0xD800 + (above >> 10U)), static_cast<char16_t>(0xDC00 + (above & 0x3FFU))});
    } else if (codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint < 0x10000)) {
        Character(WM_CHAR, static_cast<char16_t>(codePoint), lParam);
    }
    return FALSE;
}

std::optional<LRESULT> TextBox::Composition(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((lParam & GCS_RESULTSTR) == 0) {
        return std::nullopt;
    }
    Text result;
    if (HIMC context = ImmGetContext(hwnd_)) {
        const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
        if (bytes > 0) {
            result.resize(static_cast<std::size_t>(bytes) / sizeof(char16_t));
            ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
        }
        ImmReleaseContext(hwnd_, context);
    }
    // The commit goes in whole, as one text; the default procedure would
    // hand it on a character at a time.
    if (!result.empty()) {
        Enter(EntryRoute::Composed, std::move(result));
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam & ~static_cast<LPARAM>(GCS_RESULTSTR));
}

void TextBox::Enter(EntryRoute route, Text inserted) {
    Snapshot before = Current();
    TextEdit proposed{before.selectionStart, before.selectionEnd, std::move(inserted)};
    Propose(route, std::move(before), std::move(proposed));
}

void TextBox::Propose(EntryRoute route, Snapshot before, TextEdit proposed) {
    if (const std::optional<TextEdit> edit = admission_(before.text, route, std::move(proposed))) {
        Apply(before, route, *edit);
    }
}

// Another program may have made the box read-only, as EM_SETREADONLY does;
// Admit then lets in no route of the user's.
bool TextBox::ReadOnly() const {
    return (GetWindowLongW(hwnd_, GWL_STYLE) & ES_READONLY) != 0;
}

void TextBox::Remove(Deletion deletion, bool cut) {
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
    Apply(before, EntryRoute::Deleted, *edit);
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
    announced_ = text;
    Original(WM_SETTEXT, 0, UnitsParameter(text));
    history_.Edited(EntryRoute::Outside, {before.selectionStart, before.selectionEnd}, text, {0, 0});
    NotifyChange();
}

// Carries out an admitted edit. The history and the announced text are set
// first: the control's change notice runs the window's code, whose answer
// joins the step.
void TextBox::Apply(const Snapshot& before, EntryRoute route, const TextEdit& edit) {
    Text after = before.text;
    after.replace(edit.from, edit.to - edit.from, edit.inserted);
    const std::size_t caret = edit.from + edit.inserted.size();
    history_.Edited(route, {before.selectionStart, before.selectionEnd}, after, {caret, caret});
    announced_ = std::move(after);
    Original(EM_SETSEL, edit.from, static_cast<LPARAM>(edit.to));
    Original(EM_REPLACESEL, TRUE, UnitsParameter(edit.inserted));
}

// Undo, which toggles as the edit control's own: undoing twice brings the
// edit back. The text returns with the selection it had.
void TextBox::StepHistory() {
    if (!UndoAllowed()) {
        return;
    }
    const BoxHistory::Step target = *history_.Next(false);
    const Snapshot now = Current();
    history_.Take(false, {now.selectionStart, now.selectionEnd});
    announced_ = target.text;
    Original(WM_SETTEXT, 0, UnitsParameter(target.text));
    const std::size_t length = target.text.size();
    Original(EM_SETSEL, std::min(target.selection.anchor, length),
             static_cast<LPARAM>(std::min(target.selection.position, length)));
    NotifyChange();
}
// The edit control's own menu judges Undo by its own buffer, which the
// program's undo replaces: this one offers each command when it would act,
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
    const std::optional<BoxHistory::Step> target = history_.Next(false);
    const Text now = OwnText();
    return target && admission_(now, EntryRoute::History, {0, now.size(), target->text}).has_value();
}

// What a single-line box sends for a change; a multi-line one stays silent
// when its whole text is set.
void TextBox::NotifyChange() {
    SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(hwnd_));
}

TextBox::Snapshot TextBox::Current() {
    Snapshot snapshot{OwnText(), 0, 0};
    Original(EM_GETSEL, reinterpret_cast<WPARAM>(&snapshot.selectionStart),
             reinterpret_cast<LPARAM>(&snapshot.selectionEnd));
    return snapshot;
}

Text TextBox::OwnText() {
    Text text(static_cast<std::size_t>(Original(WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
    const auto length =
        static_cast<std::size_t>(Original(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(length, text.size() - 1));
    return text;
}

#include "outside_messages.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr unsigned Kinds(WindowKind kind) {
    return static_cast<unsigned>(kind);
}

constexpr unsigned kForm = Kinds(WindowKind::Form);
constexpr unsigned kBox = Kinds(WindowKind::Box);
constexpr unsigned kTopLevel = kForm | Kinds(WindowKind::Message);
constexpr unsigned kFocusable = kTopLevel | kBox | Kinds(WindowKind::Swatch);
constexpr unsigned kAll = kFocusable | Kinds(WindowKind::Label);

// Windows sends it for its own timers; the headers do not name it.
constexpr UINT kSystemTimer = 0x118;

struct Taken {
    UINT message;
    unsigned kinds;
    OutsideAnswer answer;
    LRESULT reply;
};

constexpr OutsideAnswer kRead = OutsideAnswer::Read;
constexpr OutsideAnswer kReplied = OutsideAnswer::Replied;

// A Replied message is answered before it is carried out, so that whatever
// the program sends its own windows while it acts counts as its own.
constexpr Taken kTaken[] = {
    // Reading, as screen readers and other programs read a window.
    {WM_NULL, kAll, kRead, 0},
    {WM_GETTEXT, kAll, kRead, 0},
    {WM_GETTEXTLENGTH, kAll, kRead, 0},
    {WM_GETOBJECT, kAll, kRead, 0},
    {WM_GETFONT, kAll, kRead, 0},
    {WM_GETDLGCODE, kAll, kRead, 0},
    {WM_NCHITTEST, kAll, kRead, 0},
    {WM_GETICON, kTopLevel, kRead, 0},
    {EM_GETSEL, kBox, kRead, 0},
    {EM_GETLIMITTEXT, kBox, kRead, 0},
    {EM_CANUNDO, kBox, kRead, 0},
    {EM_GETLINECOUNT, kBox, kRead, 0},
    {EM_LINEINDEX, kBox, kRead, 0},
    {EM_LINELENGTH, kBox, kRead, 0},
    {EM_LINEFROMCHAR, kBox, kRead, 0},
    {EM_GETLINE, kBox, kRead, 0},
    {EM_POSFROMCHAR, kBox, kRead, 0},
    {EM_CHARFROMPOS, kBox, kRead, 0},
    {EM_GETFIRSTVISIBLELINE, kBox, kRead, 0},
    {EM_GETMODIFY, kBox, kRead, 0},
    {EM_GETRECT, kBox, kRead, 0},
    {EM_GETMARGINS, kBox, kRead, 0},
    // The box answers a limit itself and keeps MaxLength.
    {EM_SETLIMITTEXT, kBox, kRead, 0},
    // Writes, typing and the edit commands: each goes through Admit.
    {WM_SETTEXT, kBox, kReplied, TRUE},
    {EM_REPLACESEL, kBox, kReplied, 0},
    {WM_CHAR, kBox, kReplied, 0},
    {WM_UNICHAR, kBox, kReplied, FALSE},
    {WM_IME_CHAR, kBox, kReplied, 0},
    {WM_KEYDOWN, kBox, kReplied, 0},
    {WM_KEYUP, kBox, kReplied, 0},
    {WM_PASTE, kBox, kReplied, 0},
    {WM_CUT, kBox, kReplied, 0},
    {WM_COPY, kBox, kReplied, 0},
    {WM_CLEAR, kBox, kReplied, 0},
    {WM_UNDO, kBox, kReplied, TRUE},
    {EM_UNDO, kBox, kReplied, TRUE},
    {EM_SETSEL, kBox, kReplied, 0},
    {EM_EMPTYUNDOBUFFER, kBox, kReplied, 0},
    {WM_CONTEXTMENU, kBox, kReplied, 0},
    // Another program may make a box read-only; Admit answers by it.
    {EM_SETREADONLY, kBox, kReplied, TRUE},
    {WM_STYLECHANGING, kBox, kReplied, 0},
    {WM_STYLECHANGED, kBox, kReplied, 0},
    // Focus and activation.
    {WM_SETFOCUS, kFocusable, kReplied, 0},
    {WM_KILLFOCUS, kFocusable, kReplied, 0},
    {WM_ACTIVATE, kTopLevel, kReplied, 0},
    {WM_NCACTIVATE, kTopLevel, kReplied, TRUE},
    {WM_ACTIVATEAPP, kTopLevel, kReplied, 0},
    // The taskbar's and Task Manager's requests; a close ends a message as OK does.
    {WM_CLOSE, kTopLevel, kReplied, 0},
    // A button of the message, which the dialog manager also posts for a close: it ends the message.
    {WM_COMMAND, Kinds(WindowKind::Message), kReplied, 0},
    {WM_SYSCOMMAND, kTopLevel, kReplied, 0},
    // The window follows only a density Windows could have sent.
    {WM_DPICHANGED, kForm, kReplied, 0},
    // What the system tells every top-level window.
    {WM_SETTINGCHANGE, kTopLevel, kReplied, 0},
    {WM_SYSCOLORCHANGE, kTopLevel, kReplied, 0},
    {WM_FONTCHANGE, kTopLevel, kReplied, 0},
    {WM_TIMECHANGE, kTopLevel, kReplied, 0},
    {WM_DISPLAYCHANGE, kTopLevel, kReplied, 0},
    {WM_THEMECHANGED, kTopLevel, kReplied, 0},
    {WM_DEVMODECHANGE, kTopLevel, kReplied, 0},
    {WM_INPUTLANGCHANGE, kTopLevel, kReplied, TRUE},
    {WM_POWERBROADCAST, kTopLevel, kReplied, TRUE},
    {WM_DEVICECHANGE, kTopLevel, kReplied, TRUE},
    {WM_QUERYENDSESSION, kTopLevel, kReplied, TRUE},
    {WM_ENDSESSION, kTopLevel, kReplied, 0},
};

}  // namespace

OutsideVerdict JudgeOutside(WindowKind kind, UINT message, WPARAM wParam) {
    // Only asks whether the box takes WM_UNICHAR.
    if (message == WM_UNICHAR && wParam == UNICODE_NOCHAR && kind == WindowKind::Box) {
        return {kRead, 0};
    }
    const auto* found = std::ranges::find_if(
        kTaken, [&](const Taken& taken) { return taken.message == message && (taken.kinds & Kinds(kind)) != 0; });
    if (found == std::end(kTaken)) {
        return {OutsideAnswer::Refused, 0};
    }
    return {found->answer, found->reply};
}

bool QueueBorn(UINT message, LPARAM lParam) {
    const auto within = [message](UINT first, UINT last) { return message >= first && message <= last; };
    // A timer with a procedure would have DispatchMessage call any address a sender names.
    if (message == WM_TIMER || message == kSystemTimer) {
        return lParam == 0;
    }
    return within(WM_KEYFIRST, WM_KEYLAST) || within(WM_MOUSEFIRST, WM_MOUSELAST) ||
           within(WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK) || within(WM_NCMOUSEHOVER, WM_MOUSELEAVE) ||
           message == WM_IME_CHAR || message == WM_IME_KEYDOWN || message == WM_IME_KEYUP || message == WM_INPUT ||
           message == WM_PAINT || message == WM_INPUTLANGCHANGEREQUEST;
}

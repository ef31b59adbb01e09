// Messages from another thread or process that only the system should send,
// or that carry handles and addresses of the program's own memory: the window,
// the boxes and the open message refuse them, and the program runs on.
#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "form_children.h"
#include "win32_window.h"
#include "window_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

std::wstring ControlText(HWND control) {
    wchar_t text[64] = {};
    GetWindowTextW(control, text, 64);
    return text;
}

// Whether it met a WM_QUIT.
bool RunQueue() {
    MSG message;
    bool quit = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        quit = quit || message.message == WM_QUIT;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return quit;
}

DWORD WINAPI Run(void* call) {
    (*static_cast<const std::function<void()>*>(call))();
    return 0;
}

// Runs `send` on a thread of its own, as another program's messages arrive,
// while this thread answers them; for at most five seconds.
void FromAnotherThread(const std::function<void()>& send) {
    HANDLE thread = CreateThread(nullptr, 0, Run, const_cast<std::function<void()>*>(&send), 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const DWORD end = GetTickCount() + 5000;
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 && GetTickCount() < end) {
        RunQueue();
    }
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "the other thread's sends were not answered";
    CloseHandle(thread);
}

void SendText(HWND control, const wchar_t* text) {
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

class OutsideMessagesTest : public testing::Test {
public:
    OutsideMessagesTest() {
        form.Bind(code);
        RunQueue();  // what a window closed before left, such as its WM_QUIT
    }

    [[nodiscard]] HWND Decimal(int row) const { return DecimalBox(form.Handle(), row); }
    [[nodiscard]] HWND Hex(int row) const { return HexBox(form.Handle(), row); }
    // Each row's decimal and hex, as the controls show them.
    [[nodiscard]] std::vector<std::wstring> Rows() const {
        std::vector<std::wstring> rows;
        for (int row = 0; row < 3; ++row) {
            rows.push_back(ControlText(Decimal(row)) + L" " + ControlText(Hex(row)));
        }
        return rows;
    }

    Win32Window form{BrenloWindow(), u"Brenlo"};
    Brenlo code{form.Runtime()};
};

// Each is what another program did, then a write of its own that shows
// whether the box still keeps its rules.
TEST_F(OutsideMessagesTest, HandlesAndAddressesFromAnotherThreadAreRefused) {
    const struct {
        const char* what;
        std::function<void(OutsideMessagesTest&)> act;
        int row;
        const wchar_t* written;  // into the row's hex box, from the other thread
        const wchar_t* shown;    // the row's decimal and hex
    } cases[] = {
        {"EM_SETHANDLE with another box's buffer",
         [](OutsideMessagesTest& test) {
             const LRESULT buffer = SendMessageW(test.Decimal(0), EM_GETHANDLE, 0, 0);
             SendMessageW(test.Hex(0), EM_SETHANDLE, buffer, 0);
         },
         0, L"A", L"10 A"},
        {"EM_SETHANDLE with a junk handle",
         [](OutsideMessagesTest& test) { SendMessageW(test.Hex(1), EM_SETHANDLE, 0x1234, 0); }, 1, L"B", L"11 B"},
        {"WM_NCDESTROY sent to a box", [](OutsideMessagesTest& test) { SendMessageW(test.Hex(2), WM_NCDESTROY, 0, 0); },
         2, L"12345", L"18 12"},
        {"WM_NCCREATE naming another object sent to the window",
         [](OutsideMessagesTest& test) {
             static std::array<std::byte, 4096> impostor{};
             CREATESTRUCTW creation{};
             creation.lpCreateParams = impostor.data();
             SendMessageW(test.form.Handle(), WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation));
         },
         0, L"C", L"12 C"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        FromAnotherThread([&] {
            each.act(*this);
            SendText(Hex(each.row), each.written);
        });
        EXPECT_EQ(Rows()[each.row], each.shown);
    }
}

// A bogus word-break procedure would be called on the next double-click.
TEST_F(OutsideMessagesTest, AWordBreakProcedureFromAnotherThreadIsRefused) {
    FromAnotherThread([&] { SendMessageW(Decimal(2), EM_SETWORDBREAKPROC, 0, 0x10); });
    SendMessageW(Decimal(2), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    DWORD start = 1;
    DWORD end = 1;
    SendMessageW(Decimal(2), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end - start, 3U) << "the double-click selects the word";
}

// A posted message carries no sender: the ones only the system sends are refused whoever posted them.
TEST_F(OutsideMessagesTest, PostedDestructionIsRefused) {
    PostMessageW(Decimal(0), WM_NCDESTROY, 0, 0);
    PostMessageW(form.Handle(), WM_NCDESTROY, 0, 0);
    PostMessageW(form.Handle(), WM_NCCREATE, 0, 0x10);
    RunQueue();
    FromAnotherThread([&] { SendText(Decimal(0), L"12345"); });
    EXPECT_EQ(Rows()[0], L"123 7B") << "the box keeps MaxLength and the columns follow";
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(RunQueue()) << "a close still ends the program";
    EXPECT_EQ(form.Handle(), nullptr);
}

TEST_F(OutsideMessagesTest, AnotherProgramsQuitIsRefusedAndTheProgramsOwnIsNot) {
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 42, 0);
    PostMessageW(form.Handle(), WM_QUIT, 43, 0);
    MSG message;
    std::vector<UINT> received;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        received.push_back(message.message);
    }
    EXPECT_EQ(std::count(received.begin(), received.end(), WM_QUIT), 0);
    DestroyWindow(form.Handle());
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0U);
}

// What the test does inside the open message's own loop, on thread timers.
struct InOpenMessage {
    static inline HWND message = nullptr;
    static inline std::wstring titleAfterwards;
    static inline bool outlivedItsClose = false;
    static BOOL CALLBACK Find(HWND candidate, LPARAM /*unused*/) {
        wchar_t name[16] = {};
        GetClassNameW(candidate, name, 16);
        if (std::wstring(name) == L"#32770") {
            message = candidate;
        }
        return TRUE;
    }
    static void CALLBACK PostDestruction(HWND /*hwnd*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
        KillTimer(nullptr, timer);
        EnumThreadWindows(GetCurrentThreadId(), Find, 0);
        PostMessageW(message, WM_NCDESTROY, 0, 0);
        SetTimer(nullptr, 0, 200, Close);
    }
    static void CALLBACK Close(HWND /*hwnd*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
        KillTimer(nullptr, timer);
        titleAfterwards = ControlText(message);
        PostMessageW(message, WM_CLOSE, 0, 0);
        SetTimer(nullptr, 0, 1000, Destroy);
    }
    // Should the close not end it, the test would wait for ever.
    static void CALLBACK Destroy(HWND /*hwnd*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
        KillTimer(nullptr, timer);
        outlivedItsClose = IsWindow(message) != FALSE;
        DestroyWindow(message);
    }
};

TEST_F(OutsideMessagesTest, PostedDestructionOfTheOpenMessageIsRefused) {
    form.Show(SW_SHOW);
    SetTimer(nullptr, 0, 100, InOpenMessage::PostDestruction);
    form.Runtime().ShowMessage(u"Enter a number between 0 and 255.");
    EXPECT_EQ(InOpenMessage::titleAfterwards, L"Brenlo") << "the message stays as it was";
    EXPECT_FALSE(InOpenMessage::outlivedItsClose) << "a close ends it";
    SendText(Decimal(1), L"7");
    EXPECT_EQ(Rows()[1], L"7 7") << "and the window takes writes again";
}

// Escape for a menu that nothing else ends, so that a fault fails the test
// instead of holding it for ever; it marks the test failed.
struct MenuRescue {
    static inline bool needed = false;
    static void CALLBACK Escape(HWND /*hwnd*/, UINT /*message*/, UINT_PTR /*timer*/, DWORD /*time*/) {
        needed = true;
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
};

struct MessageSearch {
    HWND owner;
    bool found;
};

// A callback of its own: the 32-bit build takes no lambda for a stdcall one.
BOOL CALLBACK FindMessageOf(HWND window, LPARAM search) {
    auto* searching = reinterpret_cast<MessageSearch*>(search);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    searching->found =
        searching->found || (GetWindow(window, GW_OWNER) == searching->owner && std::wstring(name) == L"#32770");
    return TRUE;
}

// Whether `owner` has a message open, as another program finds it.
bool MessageOf(HWND owner) {
    MessageSearch search{owner, false};
    EnumWindows(FindMessageOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Another program opens a box's context menu (the system itself sends the
// request only from this thread), perhaps over the open message, then closes
// the window: the close must end the program whatever menus it asked for.
TEST_F(OutsideMessagesTest, ACloseEndsTheProgramUnderAnotherProgramsContextMenus) {
    enum class Act { SentMenu, PostedMenu };
    const struct {
        const char* what;
        bool overMessage;       // the acts come while a message is open
        std::vector<Act> acts;  // to rows 0, 1, ... in turn, then the close
    } cases[] = {
        {"a menu over the window", false, {Act::SentMenu}},
        {"a second menu sent while the first is open", false, {Act::SentMenu, Act::SentMenu}},
        {"a menu over the open message", true, {Act::SentMenu}},
        // The close is sent, so it comes before the posted request.
        {"a menu asked for behind the close of the open message", true, {Act::PostedMenu}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        Win32Window window{BrenloWindow(), u"Brenlo"};
        Brenlo windowCode{window.Runtime()};
        window.Bind(windowCode);
        window.Show(SW_SHOW);
        const HWND handle = window.Handle();
        const std::function<void()> send = [&] {
            // After the message is there: a slow machine takes its time to make it.
            for (int i = 0; i < 200 && each.overMessage && !MessageOf(handle); ++i) {
                Sleep(50);
            }
            for (std::size_t row = 0; row < each.acts.size(); ++row) {
                const HWND box = DecimalBox(handle, static_cast<int>(row));
                if (each.acts[row] == Act::SentMenu) {
                    SendMessageW(box, WM_CONTEXTMENU, 1, MAKELPARAM(20, 20));
                    Sleep(300);
                } else {
                    PostMessageW(box, WM_CONTEXTMENU, 1, MAKELPARAM(20, 20));
                }
            }
            SendMessageW(handle, WM_CLOSE, 0, 0);
        };
        HANDLE thread = CreateThread(nullptr, 0, ::Run, const_cast<std::function<void()>*>(&send), 0, nullptr);
        ASSERT_NE(thread, nullptr);
        MenuRescue::needed = false;
        const UINT_PTR rescue = SetTimer(nullptr, 0, 15000, MenuRescue::Escape);
        if (each.overMessage) {
            window.Runtime().ShowMessage(u"Enter a number between 0 and 255.");
        }
        const DWORD end = GetTickCount() + 40000;
        bool quit = false;
        while (!quit && GetTickCount() < end) {
            MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_ALLINPUT);
            quit = RunQueue();
        }
        KillTimer(nullptr, rescue);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        EXPECT_FALSE(MenuRescue::needed) << "the close left a menu open";
        EXPECT_EQ(window.Handle(), nullptr) << "the close destroyed the window";
    }
}

}  // namespace

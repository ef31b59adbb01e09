// The Win32 window's side of the event rules, driven by window messages:
// which Change and GotFocus events reach the handlers, and how often.
#include "win32_window.h"
#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "form_children.h"
#include "runtime_error.h"
#include "window_description.h"
#include "window_driver.h"

#include <gtest/gtest.h>
#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A window closed by the test before leaves its WM_QUIT in the queue, and the
// next message box would take it and close at once.
void DropLeftQuit() {
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

class RecordingHandlers final : public FormHandlers {
public:
    void txtd_Change(Integer Index) override { Record("txtd_Change", Index); }
    void txtd_GotFocus(Integer Index) override { Record("txtd_GotFocus", Index); }
    void txtH_Change(Integer Index) override {
        Record("txtH_Change", Index);
        if (onHexChange) {
            onHexChange(Index);
        }
    }
    void txtH_GotFocus(Integer Index) override { Record("txtH_GotFocus", Index); }

    std::vector<std::string> events;
    std::function<void(Integer)> onHexChange;

private:
    void Record(const char* handler, Integer Index) {
        std::string event = handler;
        event += ' ';
        event += std::to_string(Index);
        events.push_back(std::move(event));
    }
};

class Win32WindowTest : public testing::Test {
public:
    static void PutOnClipboard(const std::u16string& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
        auto* units = static_cast<char16_t*>(GlobalLock(data));
        std::copy(text.c_str(), text.c_str() + text.size() + 1, units);
        GlobalUnlock(data);
        SetClipboardData(CF_UNICODETEXT, data);
        CloseClipboard();
    }
    // Runs the window's messages until `done` holds, for at most two seconds.
    static void RunMessagesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(10);
        }
    }

protected:
    Win32WindowTest() {
        DropLeftQuit();
        form.Bind(handlers);
    }
    ~Win32WindowTest() override { screenDotsPerInch = 0; }

    // The density of the screen the window stands on, as Windows would report
    // it; 0 for a Windows that cannot say.
    static inline UINT screenDotsPerInch = 0;
    static UINT ScreenDensity(HWND /*window*/) { return screenDotsPerInch; }
    // Tells the window that it stands on a screen of `dotsPerInch`, as Windows does after a move.
    void MoveToDensity(UINT dotsPerInch, RECT suggested) {
        screenDotsPerInch = dotsPerInch;
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dotsPerInch, dotsPerInch),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    [[nodiscard]] SIZE ClientSize() const {
        RECT client;
        GetClientRect(form.Handle(), &client);
        return {client.right, client.bottom};
    }

    [[nodiscard]] HWND Child(int position) const { return ChildAt(form.Handle(), position); }
    [[nodiscard]] HWND Decimal(int row) const { return DecimalBox(form.Handle(), row); }
    [[nodiscard]] HWND Hex(int row) const { return HexBox(form.Handle(), row); }

    // What the keyboard would deliver to the focused box.
    static void Type(HWND box, const std::u16string& keys) {
        for (const char16_t key : keys) {
            SendMessageW(box, WM_CHAR, key, 1);
        }
    }
    static void SelectAll(HWND box) { SendMessageW(box, EM_SETSEL, 0, -1); }

    Win32Window form{BrenloWindow(), u"Brenlo", ScreenDensity};
    RecordingHandlers handlers;
};

TEST_F(Win32WindowTest, ControlsStandInTabOrderWithTheirFirstTexts) {
    wchar_t className[32];
    GetClassNameW(Child(0), className, 32);
    EXPECT_STREQ(className, L"BrenloPictureBox");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(form.Runtime().GetText({BoxArray::txtd, static_cast<Integer>(row)}), u"255");
        EXPECT_EQ(form.Runtime().GetText({BoxArray::txtH, static_cast<Integer>(row)}), u"FF");
        EXPECT_EQ(GetWindowLongW(Decimal(row), GWL_STYLE) & (ES_MULTILINE | ES_RIGHT | ES_WANTRETURN | WS_TABSTOP),
                  ES_MULTILINE | ES_RIGHT | ES_WANTRETURN | WS_TABSTOP);
    }
    EXPECT_TRUE(handlers.events.empty());
}

TEST_F(Win32WindowTest, FocusArrivingInABoxRaisesItsGotFocus) {
    SetFocus(Hex(2));
    SetFocus(Decimal(0));
    SetFocus(Child(0));
    EXPECT_EQ(handlers.events, (std::vector<std::string>{"txtH_GotFocus 2", "txtd_GotFocus 0"}));
}

TEST_F(Win32WindowTest, RewritingTheBoxBeingTypedIntoKeepsTheCaretAndRaisesOneNestedChange) {
    handlers.onHexChange = [this](Integer Index) {
        Text text = form.Runtime().GetText({BoxArray::txtH, Index});
        for (char16_t& unit : text) {
            unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
        }
        form.Runtime().SetText({BoxArray::txtH, Index}, text);
    };
    SetFocus(Hex(1));
    SelectAll(Hex(1));
    handlers.events.clear();

    Type(Hex(1), u"a");
    EXPECT_EQ(handlers.events, std::vector<std::string>(2, "txtH_Change 1"));  // the edit, then the rewrite
    Type(Hex(1), u"b");
    EXPECT_EQ(form.Runtime().GetText({BoxArray::txtH, 1}), u"AB");
}

// Moved onto a denser screen, the window is laid out for it: the place Windows
// suggests, the client area, one font of the new height for every control that
// has one, the old font gone, and the boxes' margins still none.
TEST_F(Win32WindowTest, ADensityChangeLaysTheWindowOutAgainWithANewFont) {
    const auto fontOf = [](HWND control) { return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)); };
    const HFONT oldFont = fontOf(Decimal(0));
    LOGFONTW first{};
    ASSERT_EQ(GetObjectW(oldFont, sizeof first, &first), static_cast<int>(sizeof first));

    MoveToDensity(144, {40, 50, 40 + 900, 50 + 600});

    RECT frame;
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(std::pair(frame.left, frame.top), std::pair(40L, 50L));
    EXPECT_EQ(std::pair(ClientSize().cx, ClientSize().cy), std::pair(790L, 460L));

    const HFONT newFont = fontOf(Decimal(0));
    LOGFONTW font{};
    ASSERT_EQ(GetObjectW(newFont, sizeof font, &font), static_cast<int>(sizeof font));
    // 18 pixels at 96 dots per inch, or less where the face found is too wide.
    EXPECT_GE(font.lfHeight, -27);
    EXPECT_LT(font.lfHeight, first.lfHeight);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(GetObjectW(oldFont, sizeof font, &font), 0) << "the old font is still there";
    EXPECT_EQ(fontOf(Child(0)), nullptr);  // the swatch keeps the default font
    for (int position = 1; position < 12; ++position) {
        EXPECT_EQ(fontOf(Child(position)), newFont) << "child " << position;
    }
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(SendMessageW(Decimal(row), EM_GETMARGINS, 0, 0), 0);
        EXPECT_EQ(SendMessageW(Hex(row), EM_GETMARGINS, 0, 0), 0);
    }
}

// Whatever face stands in for the one asked for, every value a box can hold
// shows on one line of it and every caption fits its label, at the first
// density and on screens one and a half and twice as dense. The widest value
// in the box's font stands for all of them.
TEST_F(Win32WindowTest, EveryValueAndCaptionShowsWhole) {
    HDC screen = GetDC(nullptr);
    const auto widthIn = [&](HWND control, const std::wstring& text) {
        SelectObject(screen, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
        return extent.cx;
    };
    const auto widest = [&](HWND box, const wchar_t* format) {
        std::wstring widestText;
        for (int value = 0; value < 256; ++value) {
            wchar_t text[8];
            swprintf(text, 8, format, value);
            if (widthIn(box, text) > widthIn(box, widestText)) {
                widestText = text;
            }
        }
        return widestText;
    };
    const auto expectAllWhole = [&](int dotsPerInch) {
        SCOPED_TRACE(dotsPerInch);
        for (int row = 0; row < 3; ++row) {
            for (const auto& [box, format] : {std::pair(Decimal(row), L"%d"), std::pair(Hex(row), L"%X")}) {
                const std::wstring text = widest(box, format);
                SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
                const LRESULT first = SendMessageW(box, EM_POSFROMCHAR, 0, 0);
                EXPECT_EQ(SendMessageW(box, EM_GETLINECOUNT, 0, 0), 1) << "row " << row;
                EXPECT_GE(static_cast<short>(LOWORD(first)), 0) << "row " << row;
            }
        }
        for (int position = 1; position <= 5; ++position) {
            wchar_t caption[16] = {};
            GetWindowTextW(Child(position), caption, 16);
            RECT room;
            GetClientRect(Child(position), &room);
            EXPECT_LE(widthIn(Child(position), caption), room.right) << "label " << position;
        }
    };
    expectAllWhole(96);
    for (const UINT dotsPerInch : {144U, 192U}) {
        MoveToDensity(dotsPerInch, {0, 0, 1200, 900});
        expectAllWhole(static_cast<int>(dotsPerInch));
    }
    ReleaseDC(nullptr, screen);
}

// Only a density change that Windows could send is taken: another program can
// send WM_DPICHANGED with any density and any address. Each of these leaves
// the window as it was.
TEST_F(Win32WindowTest, ADensityChangeWindowsCouldNotSendIsIgnored) {
    RECT onScreen{40, 50, 40 + 900, 50 + 600};
    RECT offEveryScreen{-90000, -90000, -89000, -89000};
    RECT empty{40, 50, 40, 50};
    RECT everything{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    RECT titleOffScreen{-5000, -5000, 5000, 5000};
    const struct {
        const char* what;
        UINT screen;  // the window's own density, as Windows reports it
        WPARAM dotsPerInch;
        LPARAM suggested;
    } cases[] = {
        {"not the window's own density", 144, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&onScreen)},
        {"two densities", 144, MAKEWPARAM(144, 192), reinterpret_cast<LPARAM>(&onScreen)},
        {"0 where the window's is not known", 0, 0, reinterpret_cast<LPARAM>(&onScreen)},
        {"below 100 %", 0, MAKEWPARAM(95, 95), reinterpret_cast<LPARAM>(&onScreen)},
        {"above 500 %", 481, MAKEWPARAM(481, 481), reinterpret_cast<LPARAM>(&onScreen)},
        {"no place", 144, MAKEWPARAM(144, 144), 0},
        {"a place at an address nobody can read", 144, MAKEWPARAM(144, 144), 0x10},
        {"a place on no screen", 144, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&offEveryScreen)},
        {"an empty place", 144, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&empty)},
        // At the window's own density: a place too large for a window, or
        // whose title bar stands above every screen, would put it out of reach.
        {"a place from the lowest corner to the highest", 96, MAKEWPARAM(96, 96),
         reinterpret_cast<LPARAM>(&everything)},
        {"a place whose title bar is on no screen", 96, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&titleOffScreen)},
    };
    RECT first;
    GetWindowRect(form.Handle(), &first);
    for (const auto& sent : cases) {
        screenDotsPerInch = sent.screen;
        SendMessageW(form.Handle(), WM_DPICHANGED, sent.dotsPerInch, sent.suggested);
        RECT frame;
        GetWindowRect(form.Handle(), &frame);
        EXPECT_TRUE(EqualRect(&frame, &first)) << sent.what;
        EXPECT_EQ(std::pair(ClientSize().cx, ClientSize().cy), std::pair(527L, 307L)) << sent.what;
    }
}

// Minimised or maximised when the density changes, the window comes back laid
// out for the new one, its client area included.
TEST_F(Win32WindowTest, ADensityChangeWhileMinimisedOrMaximisedShowsOnRestore) {
    form.Show(SW_SHOW);
    const struct {
        int showCommand;
        UINT dotsPerInch;
        SIZE client;
    } cases[] = {{SW_MINIMIZE, 144, {790, 460}}, {SW_MAXIMIZE, 192, {1054, 614}}, {SW_MINIMIZE, 96, {527, 307}}};
    for (const auto& [showCommand, dotsPerInch, client] : cases) {
        SCOPED_TRACE(dotsPerInch);
        ShowWindow(form.Handle(), showCommand);
        MoveToDensity(dotsPerInch, {20, 30, 20 + 1100, 30 + 700});
        ShowWindow(form.Handle(), SW_RESTORE);
        EXPECT_EQ(std::pair(ClientSize().cx, ClientSize().cy), std::pair(client.cx, client.cy));
        RECT box;
        GetWindowRect(Decimal(2), &box);
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&box), 2);
        // txtd(2) stands at 1560, 3375 twips.
        EXPECT_EQ(std::pair(box.left, box.top), std::pair(static_cast<LONG>(1560 * dotsPerInch / 1440),
                                                          static_cast<LONG>(3375 * dotsPerInch / 1440)));
    }
}

// Another program's limit on a box changes nothing: MaxLength holds, and
// thousands of units by any route are cut to it at once.
TEST_F(Win32WindowTest, ALimitSetByAnotherProgramChangesNothing) {
    const Text many(5000, u'9');
    const std::pair<const char*, std::function<void(HWND)>> routes[] = {
        {"WM_SETTEXT", [&](HWND box) { SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(many.c_str())); }},
        {"EM_REPLACESEL",
         [&](HWND box) {
             SelectAll(box);
             SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(many.c_str()));
         }},
        {"a paste",
         [&](HWND box) {
             PutOnClipboard(many);
             SelectAll(box);
             SendMessageW(box, WM_PASTE, 0, 0);
         }},
    };
    HWND box = Decimal(1);
    SetFocus(box);
    for (const WPARAM limit : {1, 0, 2}) {
        SCOPED_TRACE(limit);
        SendMessageW(box, EM_SETLIMITTEXT, limit, 0);
        EXPECT_EQ(SendMessageW(box, EM_GETLIMITTEXT, 0, 0), 3);
        SelectAll(box);
        Type(box, u"123");
        EXPECT_EQ(form.Runtime().GetText({BoxArray::txtd, 1}), u"123");
        for (const auto& [route, run] : routes) {
            const auto start = std::chrono::steady_clock::now();
            run(box);
            // A bound that catches a cut unit by unit (thousands of round
            // trips), loose enough for the emulated 32-bit guest under load.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << route;
            EXPECT_EQ(form.Runtime().GetText({BoxArray::txtd, 1}), u"999") << route;
        }
    }
}

// Made read-only by another program, a box takes no edit of the user's by any
// route; programs' writes still go in, as into a read-only edit control.
TEST_F(Win32WindowTest, ABoxMadeReadOnlyByAnotherProgramRefusesEveryRouteOfTheUser) {
    HWND box = Decimal(0);
    SetFocus(box);
    SelectAll(box);
    Type(box, u"12");  // leaves something to undo
    SendMessageW(box, EM_SETSEL, 1, 1);
    PutOnClipboard(u"4");
    ASSERT_TRUE(SendMessageW(box, EM_SETREADONLY, TRUE, 0));
    handlers.events.clear();
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"a typed character", [&] { Type(box, u"7"); }},
        {"Enter", [&] { Type(box, u"\r"); }},
        {"Backspace", [&] { Type(box, u"\b"); }},
        {"Delete", [&] { SendMessageW(box, WM_KEYDOWN, VK_DELETE, 1); }},
        {"an input method's character", [&] { SendMessageW(box, WM_IME_CHAR, u'7', 1); }},
        {"a paste", [&] { SendMessageW(box, WM_PASTE, 0, 0); }},
        {"a cut",
         [&] {
             SelectAll(box);
             SendMessageW(box, WM_CUT, 0, 0);
         }},
        {"a clear", [&] { SendMessageW(box, WM_CLEAR, 0, 0); }},
        {"Ctrl+Z", [&] { Type(box, u"\x1A"); }},
        {"WM_UNDO", [&] { SendMessageW(box, WM_UNDO, 0, 0); }},
        {"EM_UNDO", [&] { SendMessageW(box, EM_UNDO, 0, 0); }},
        {"Alt+Backspace", [&] { SendMessageW(box, WM_SYSKEYDOWN, VK_BACK, 1 | (1 << 29)); }},
    };
    for (const auto& [route, run] : routes) {
        run();
        EXPECT_EQ(form.Runtime().GetText({BoxArray::txtd, 0}), u"12") << route;
    }
    EXPECT_TRUE(handlers.events.empty());
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"34"));
    EXPECT_EQ(form.Runtime().GetText({BoxArray::txtd, 0}), u"34");
    SendMessageW(box, EM_SETREADONLY, FALSE, 0);
    SelectAll(box);
    Type(box, u"5");
    EXPECT_EQ(form.Runtime().GetText({BoxArray::txtd, 0}), u"5");
}

// Another program can set any window's user data: the boxes and the window
// find their objects without it.
TEST_F(Win32WindowTest, UserDataSetByAnotherProgramIsNotTrusted) {
    for (const auto& [userData, typed] : {std::pair(LONG_PTR{0}, u"7"), std::pair(LONG_PTR{0x10}, u"8")}) {
        SCOPED_TRACE(userData);
        for (HWND window : {form.Handle(), Decimal(0), Child(0)}) {
            SetWindowLongPtrW(window, GWLP_USERDATA, userData);
        }
        handlers.events.clear();
        SetFocus(Decimal(0));
        SelectAll(Decimal(0));
        Type(Decimal(0), typed);
        EXPECT_EQ(form.Runtime().GetText({BoxArray::txtd, 0}), typed);
        EXPECT_EQ(handlers.events, (std::vector<std::string>{"txtd_GotFocus 0", "txtd_Change 0"}));
        SetFocus(Child(0));
        UpdateWindow(Child(0));
    }
}

// Unlike a multi-line one, a single-line edit control notifies a change of its
// own for every text written to it.
TEST(Win32WindowSingleLineTest, SetTextRaisesOneChangeThoughTheEditNotifiesToo) {
    static constexpr ControlDescription kBox[] = {{.name = "txtd",
                                                   .array = BoxArray::txtd,
                                                   .index = 0,
                                                   .kind = ControlClass::TextBox,
                                                   .left = 0,
                                                   .top = 0,
                                                   .width = 600,
                                                   .height = 300,
                                                   .text = u"1",
                                                   .tabIndex = 0}};
    static constexpr EventBinding kChange[] = {
        {BoxArray::txtd, BoxEvent::Change, CallHandler<&FormHandlers::txtd_Change>}};
    static constexpr FormDescription kForm{.name = "Single",
                                           .caption = u"Single",
                                           .clientWidth = 1500,
                                           .clientHeight = 600,
                                           .controls = kBox,
                                           .events = kChange};
    Win32Window form(kForm, u"Single");
    RecordingHandlers handlers;
    form.Bind(handlers);

    form.Runtime().SetText({BoxArray::txtd, 0}, u"2");
    EXPECT_EQ(handlers.events, std::vector<std::string>{"txtd_Change 0"});
}

TEST_F(Win32WindowTest, ABoxThatIsNotThereIsARuntimeError) {
    for (const Box box : {Box{BoxArray::txtd, 3}, Box{BoxArray::txtH, -1}}) {
        try {
            form.Runtime().SetText(box, u"1");
            ADD_FAILURE() << "SetText found a box that is not there";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), RuntimeError::NoSuchControl);
        }
        EXPECT_THROW(form.Runtime().GetText(box), RuntimeError);
    }
    EXPECT_TRUE(handlers.events.empty());
}

// A screen reader's client, as it would ask from its own thread of the window's process.
class Win32WindowAccessibleTest : public Win32WindowTest {
public:
    static std::wstring Read(IAccessible& object, HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*)) {
        BSTR text = nullptr;
        const HRESULT result = (object.*property)(Self(), &text);
        // A BSTR carries its length: an empty answer may come as no string at all.
        std::wstring read(SysStringLen(text), L'\0');
        std::copy_n(text, read.size(), read.begin());
        SysFreeString(text);
        return SUCCEEDED(result) ? read : L"<failed>";
    }
    static VARIANT Self() {
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return self;
    }

protected:
    Win32WindowAccessibleTest() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Win32WindowAccessibleTest() override { CoUninitialize(); }
};

TEST_F(Win32WindowAccessibleTest, EachBoxAndTheSwatchAnswerWithTheirNameAndDescription) {
    constexpr std::wstring_view kDecimal = L"A whole number from 0 to 255";
    constexpr std::wstring_view kHex = L"One or two hex digits, 0 to FF";
    // The rest stays the system's: the role of the class and, for a box, its text as the value.
    const struct {
        HWND control;
        std::wstring_view name;
        std::wstring_view description;
        LONG role;
        std::wstring_view value;
    } controls[] = {
        {Decimal(0), L"Red decimal", kDecimal, ROLE_SYSTEM_TEXT, L"255"},
        {Decimal(1), L"Green decimal", kDecimal, ROLE_SYSTEM_TEXT, L"255"},
        {Decimal(2), L"Blue decimal", kDecimal, ROLE_SYSTEM_TEXT, L"255"},
        {Hex(0), L"Red hex", kHex, ROLE_SYSTEM_TEXT, L"FF"},
        {Hex(1), L"Green hex", kHex, ROLE_SYSTEM_TEXT, L"FF"},
        {Hex(2), L"Blue hex", kHex, ROLE_SYSTEM_TEXT, L"FF"},
        {Child(0), L"Colour swatch", L"The colour mixed from the three decimal values", ROLE_SYSTEM_CLIENT,
         L"red 255, green 255, blue 255"},
    };
    form.Runtime().SetText({BoxArray::txtH, 2}, u"0A");
    handlers.events.clear();
    for (const auto& expected : controls) {
        IAccessible* object = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(expected.control, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object)),
                  S_OK)
            << "for " << expected.control;
        EXPECT_EQ(Read(*object, &IAccessible::get_accName), expected.name);
        EXPECT_EQ(Read(*object, &IAccessible::get_accDescription), expected.description);
        VARIANT role;
        VariantInit(&role);
        EXPECT_EQ(object->get_accRole(Self(), &role), S_OK);
        EXPECT_EQ(role.vt, VT_I4);
        EXPECT_EQ(role.lVal, expected.role) << "for " << std::wstring(expected.name);
        EXPECT_EQ(Read(*object, &IAccessible::get_accValue),
                  expected.control == Hex(2) ? std::wstring_view(L"0A") : expected.value);
        HWND window = nullptr;
        EXPECT_EQ(WindowFromAccessibleObject(object, &window), S_OK);
        EXPECT_EQ(window, expected.control);
        object->Release();
    }
    EXPECT_TRUE(handlers.events.empty());
}

// The box's context menu, opened as the menu key opens it: whether its Undo
// was enabled, and with `key` typed into the menu (then Escape, which closes it
// if it is still open).
struct ContextMenuUndo {
    static inline HWND box = nullptr;
    static inline char16_t key = 0;
    static inline UINT undoState = ~0U;

    static LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->hwnd == box && sent->message == WM_INITMENUPOPUP) {
            const auto menu = reinterpret_cast<HMENU>(sent->wParam);
            undoState = GetMenuState(menu, WM_UNDO, MF_BYCOMMAND);
            if (key != 0) {
                PostMessageW(box, WM_CHAR, key, 1);
            }
            PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }
    // True: enabled; false: greyed; no value: no Undo in the menu.
    static std::optional<bool> Open(HWND edit, char16_t typed) {
        box = edit;
        key = typed;
        undoState = ~0U;
        SetFocus(edit);
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId());
        // A menu that does not announce itself is closed all the same.
        const UINT_PTR timer = SetTimer(nullptr, 0, 2000, CloseMenu);
        SendMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(-1, -1));
        KillTimer(nullptr, timer);
        UnhookWindowsHookEx(hook);
        // Whatever the menu left in the queue.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        if (undoState == ~0U) {
            return std::nullopt;
        }
        return (undoState & (MF_GRAYED | MF_DISABLED)) == 0;
    }
};

// With the window's own code: the hex handler rewrites the box it is typed
// into and writes the decimal box.
class Win32WindowUndoTest : public testing::Test {
protected:
    Win32WindowUndoTest() { form.Bind(code); }

    [[nodiscard]] HWND Box(BoxArray array, int row) const {
        HWND child = GetWindow(form.Handle(), GW_CHILD);
        for (int i = 0; i < (array == BoxArray::txtd ? 6 : 9) + row; ++i) {
            child = GetWindow(child, GW_HWNDNEXT);
        }
        return child;
    }
    [[nodiscard]] Text Texts(int row) {
        return form.Runtime().GetText({BoxArray::txtd, static_cast<Integer>(row)}) + u"|" +
               form.Runtime().GetText({BoxArray::txtH, static_cast<Integer>(row)});
    }

    Win32Window form{BrenloWindow(), u"Brenlo"};
    Brenlo code{form.Runtime()};
};

TEST_F(Win32WindowUndoTest, UndoBringsBackTheTextBeforeTheEditThoughTheProgramRewroteIt) {
    HWND hex = Box(BoxArray::txtH, 1);
    SetFocus(hex);
    SendMessageW(hex, EM_SETSEL, 0, -1);
    SendMessageW(hex, WM_CHAR, u'a', 1);
    ASSERT_EQ(Texts(1), u"10|A");
    EXPECT_TRUE(SendMessageW(hex, EM_CANUNDO, 0, 0));

    SendMessageW(hex, WM_CHAR, 0x1A, 1);  // Ctrl+Z
    EXPECT_EQ(Texts(1), u"255|FF");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hex, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD{0}, DWORD{2}));  // selected as it was

    SendMessageW(hex, EM_UNDO, 0, 0);  // one level that toggles
    EXPECT_EQ(Texts(1), u"10|A");
    SendMessageW(hex, WM_UNDO, 0, 0);
    EXPECT_EQ(Texts(1), u"255|FF");
    EXPECT_EQ(Texts(0), u"255|FF");
}

TEST_F(Win32WindowUndoTest, TypingInARowIsOneStepAndAWriteByTheOtherColumnLeavesNothingToUndo) {
    HWND hex = Box(BoxArray::txtH, 2);
    SetFocus(hex);
    SendMessageW(hex, EM_SETSEL, 0, -1);
    SendMessageW(hex, WM_CHAR, u'c', 1);
    ASSERT_TRUE(SendMessageW(hex, EM_CANUNDO, 0, 0));
    HWND decimal = Box(BoxArray::txtd, 2);
    SetFocus(decimal);
    SendMessageW(decimal, EM_SETSEL, 0, -1);
    for (const char16_t key : u"34") {
        if (key != 0) {
            SendMessageW(decimal, WM_CHAR, key, 1);
        }
    }
    ASSERT_EQ(Texts(2), u"34|22");
    EXPECT_FALSE(SendMessageW(hex, EM_CANUNDO, 0, 0));
    SendMessageW(decimal, WM_CHAR, 0x1A, 1);
    EXPECT_EQ(Texts(2), u"12|C");  // as the hex box's edit left it
}

// Another program's write asked to be beyond undo, or an emptied undo buffer, leaves nothing to undo.
TEST_F(Win32WindowUndoTest, AWriteBeyondUndoAndAnEmptiedBufferLeaveNothingToUndo) {
    HWND decimal = Box(BoxArray::txtd, 0);
    SetFocus(decimal);
    SendMessageW(decimal, EM_SETSEL, 0, -1);
    SendMessageW(decimal, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"12"));
    ASSERT_EQ(Texts(0), u"12|C");
    EXPECT_TRUE(SendMessageW(decimal, EM_CANUNDO, 0, 0)) << "a write that may be undone";
    SendMessageW(decimal, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageW(decimal, EM_CANUNDO, 0, 0));
    SendMessageW(decimal, EM_SETSEL, 0, -1);
    SendMessageW(decimal, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"7"));
    ASSERT_EQ(Texts(0), u"7|7");
    EXPECT_FALSE(SendMessageW(decimal, EM_CANUNDO, 0, 0));
    SendMessageW(decimal, WM_UNDO, 0, 0);
    EXPECT_EQ(Texts(0), u"7|7");
}

// The context menu's Undo is enabled exactly when Ctrl+Z would act, and does what it does.
TEST_F(Win32WindowUndoTest, TheContextMenusUndoIsEnabledExactlyWhenCtrlZWouldAct) {
    HWND hex = Box(BoxArray::txtH, 1);
    EXPECT_EQ(ContextMenuUndo::Open(hex, 0), std::optional(false)) << "nothing to undo yet";
    SetFocus(hex);
    SendMessageW(hex, EM_SETSEL, 0, -1);
    SendMessageW(hex, WM_CHAR, u'a', 1);
    ASSERT_EQ(Texts(1), u"10|A");
    EXPECT_EQ(ContextMenuUndo::Open(hex, u'u'), std::optional(true)) << "after the upper-case write-back";
    EXPECT_EQ(Texts(1), u"255|FF");
    EXPECT_EQ(ContextMenuUndo::Open(hex, 0), std::optional(true)) << "after an undo, which toggles";
    SendMessageW(hex, WM_CHAR, 0x1A, 1);  // Ctrl+Z
    EXPECT_EQ(Texts(1), u"10|A");
    EXPECT_EQ(ContextMenuUndo::Open(hex, 0), std::optional(true)) << "after Ctrl+Z";
    SendMessageW(hex, EM_SETREADONLY, TRUE, 0);
    EXPECT_EQ(ContextMenuUndo::Open(hex, u'u'), std::optional(false)) << "read-only";
    EXPECT_EQ(Texts(1), u"10|A");
}

// Ctrl held down, as the keyboard state says while a key comes.
class HeldControl {
public:
    HeldControl() {
        GetKeyboardState(saved_);
        BYTE held[256];
        std::copy(saved_, saved_ + 256, held);
        held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
        SetKeyboardState(held);
    }
    ~HeldControl() { SetKeyboardState(saved_); }
    HeldControl(const HeldControl&) = delete;
    HeldControl& operator=(const HeldControl&) = delete;

private:
    BYTE saved_[256] = {};
};

Text NativeText(HWND box) {
    wchar_t text[64] = {};
    const int length = GetWindowTextW(box, text, 64);
    return {reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length)};
}

// WM_UNICHAR types a character as WM_CHAR does: whole, only where it fits.
TEST_F(Win32WindowUndoTest, WmUnicharTypesThroughAdmit) {
    HWND hex = Box(BoxArray::txtH, 1);
    SetFocus(hex);
    SendMessageW(hex, EM_SETSEL, 2, 2);
    EXPECT_EQ(SendMessageW(hex, WM_UNICHAR, UNICODE_NOCHAR, 0), TRUE);
    SendMessageW(hex, WM_UNICHAR, u'A', 1);
    EXPECT_EQ(NativeText(hex), u"FF");
    EXPECT_EQ(Texts(1), u"255|FF");
    HWND decimal = Box(BoxArray::txtd, 1);
    SetFocus(decimal);
    SendMessageW(decimal, EM_SETSEL, 0, -1);
    SendMessageW(decimal, WM_UNICHAR, u'7', 1);
    SendMessageW(decimal, WM_UNICHAR, 0x1F600, 1);
    EXPECT_EQ(NativeText(decimal), u"7\U0001F600");
    SendMessageW(decimal, WM_UNICHAR, 0x1F600, 1);  // into a full box
    EXPECT_EQ(NativeText(decimal), u"7\U0001F600");
}

// Ctrl+Delete and Ctrl+Backspace take a word through Admit, and Ctrl+Z brings it back.
TEST_F(Win32WindowUndoTest, WordDeletionsGoThroughAdmitAndUndo) {
    HWND decimal = Box(BoxArray::txtd, 0);
    SetFocus(decimal);
    SendMessageW(decimal, EM_SETSEL, 0, 0);
    {
        const HeldControl control;
        SendMessageW(decimal, WM_KEYDOWN, VK_DELETE, 1);
    }
    EXPECT_EQ(NativeText(decimal), u"");
    EXPECT_EQ(Texts(0), u"|0");
    SendMessageW(decimal, WM_CHAR, 0x1A, 1);  // Ctrl+Z
    EXPECT_EQ(Texts(0), u"255|FF");
    SendMessageW(decimal, EM_SETSEL, 3, 3);
    SendMessageW(decimal, WM_CHAR, 0x7F, 1);  // Ctrl+Backspace
    EXPECT_EQ(Texts(0), u"|0");
    SendMessageW(decimal, WM_CHAR, 0x1A, 1);
    EXPECT_EQ(Texts(0), u"255|FF");
}

// EM_REPLACESEL with a pair's halves in the wrong order puts neither in.
TEST_F(Win32WindowUndoTest, ReplaceSelPutsInNoLoneHalf) {
    HWND decimal = Box(BoxArray::txtd, 2);
    SendMessageW(decimal, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    SendMessageW(decimal, EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(L"\xDE00\xD83D"
                                          L"7"));
    EXPECT_EQ(NativeText(decimal), u"7");
    EXPECT_EQ(Texts(2), u"7|7");
}

// A message that the edit control handles by itself and the box does not
// know (EM_SETHANDLE: a new text buffer) changes nothing unasked: its text is
// put to Admit as another program's write, cut to fit, with its Change.
TEST_F(Win32WindowUndoTest, AChangeThatNoRouteAnnouncedIsPutToAdmit) {
    HWND decimal = Box(BoxArray::txtd, 0);
    SendMessageW(decimal, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    HLOCAL buffer = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 16 * sizeof(wchar_t));
    const std::wstring_view written = L"12345";
    std::copy(written.begin(), written.end(), static_cast<wchar_t*>(LocalLock(buffer)));
    LocalUnlock(buffer);
    SendMessageW(decimal, EM_SETHANDLE, reinterpret_cast<WPARAM>(buffer), 0);
    EXPECT_EQ(NativeText(decimal), u"123");
    EXPECT_EQ(Texts(0), u"123|7B");
}

// The controls whose value a screen reader was told had changed.
struct ValueChanges {
    static inline std::vector<HWND> changed;
    static void CALLBACK Record(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (object == OBJID_CLIENT && child == CHILDID_SELF) {
            changed.push_back(window);
        }
    }
};

// A screen reader hears the swatch's colour as its value, and is told when it changes.
TEST_F(Win32WindowUndoTest, TheSwatchSaysItsColourAndAnnouncesEachChange) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND swatch = GetWindow(form.Handle(), GW_CHILD);
    std::vector<HWND>& changed = ValueChanges::changed;
    changed.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                         ValueChanges::Record, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const auto valueNow = [&] {
        IAccessible* object = nullptr;
        EXPECT_EQ(
            AccessibleObjectFromWindow(swatch, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object)),
            S_OK);
        const std::wstring value = Win32WindowAccessibleTest::Read(*object, &IAccessible::get_accValue);
        object->Release();
        return value;
    };
    EXPECT_EQ(valueNow(), L"red 255, green 255, blue 255");

    HWND hex = Box(BoxArray::txtH, 1);
    SetFocus(hex);
    SendMessageW(hex, EM_SETSEL, 0, -1);
    SendMessageW(hex, WM_CHAR, u'a', 1);
    Win32WindowTest::RunMessagesUntil([&] { return !changed.empty(); });
    EXPECT_EQ(valueNow(), L"red 255, green 10, blue 255");
    EXPECT_EQ(changed, std::vector<HWND>{swatch});
    UnhookWinEvent(hook);
    CoUninitialize();
}

// The Win32 window's side of the contract suite: the messages that keys,
// commands and other programs send to the edit controls, and their texts as
// GetWindowTextW reads them.
class Win32Driver final : public WindowDriver {
public:
    explicit Win32Driver(Win32Window& form) : form_(form) {}

    Controls& Code() override { return form_.Runtime(); }
    void Select(Box box, Selection selection) override {
        focus_ = Edit(box);
        SetFocus(focus_);
        SendMessageW(focus_, EM_SETSEL, selection.anchor, static_cast<LPARAM>(selection.position));
    }
    // The window itself takes the focus and hands it back to the box.
    void LeaveAndComeBack() override { SetFocus(form_.Handle()); }
    void Carry(Act act, std::u16string_view input) override;
    void WriteFromOutside(Box box, std::u16string_view text) override {
        const std::wstring units(text.begin(), text.end());
        SendMessageW(Edit(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(units.c_str()));
    }
    void WhileNextMessageOpen(std::function<void()> act) override {
        whileMessageOpen_ = std::move(act);
        SetTimer(nullptr, 0, 0, ActInMessage);
    }
    Text NativeText(Box box) override {
        wchar_t text[64] = {};
        const int length = GetWindowTextW(Edit(box), text, 64);
        return {reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length)};
    }
    Selection NativeSelection(Box box) override {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(Edit(box), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    [[nodiscard]] Window Which() const override { return Window::Win32; }
    [[nodiscard]] bool Carries(Act act) const override { return act != Act::ComposeDeletingBefore; }
    // As a program would: the place selected, then EM_REPLACESEL.
    void InsertFromOutside(Box box, std::size_t at, std::u16string_view text) override {
        const Text units(text);
        SendMessageW(Edit(box), EM_SETSEL, at, static_cast<LPARAM>(at));
        SendMessageW(Edit(box), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(units.c_str()));
    }
    void WriteBehind(Box box, std::u16string_view text) override { WriteBehind(Edit(box), Text(text)); }

private:
    // Children stand in tab order: picC, the five labels, txtd(0..2), txtH(0..2).
    [[nodiscard]] HWND Edit(Box box) const {
        HWND child = GetWindow(form_.Handle(), GW_CHILD);
        for (int i = 0; i < (box.array == BoxArray::txtd ? 6 : 9) + box.Index; ++i) {
            child = GetWindow(child, GW_HWNDNEXT);
        }
        return child;
    }
    void Character(char16_t unit) { SendMessageW(focus_, WM_CHAR, unit, 1); }
    void Composition(const Text& text, DWORD ending);
    static void WriteBehind(HWND box, const Text& text);
    // A thread timer: it fires in the message box's own loop.
    static void CALLBACK ActInMessage(HWND /*hwnd*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
        KillTimer(nullptr, timer);
        std::exchange(whileMessageOpen_, nullptr)();
        EnumThreadWindows(GetCurrentThreadId(), PressOkOf, 0);
    }
    // A callback of its own: the 32-bit build takes no lambda for a stdcall one.
    static BOOL CALLBACK PressOkOf(HWND window, LPARAM /*unused*/) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (std::wstring_view(name) == L"#32770") {
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }

    static inline std::function<void()> whileMessageOpen_;
    Win32Window& form_;
    HWND focus_ = nullptr;
};

void Win32Driver::Carry(Act act, std::u16string_view input) {
    const Text text(input);
    switch (act) {
    case Act::Type:
    case Act::TypeThenUndo:
    case Act::TypeThenUndoRedo:
    case Act::ReadOnlyThenType:
        if (act == Act::ReadOnlyThenType) {
            SendMessageW(focus_, EM_SETREADONLY, TRUE, 0);
        }
        for (const std::u16string_view key : Keys(input)) {
            for (const char16_t unit : key == u"\r\n" ? std::u16string_view(u"\r") : key) {
                Character(unit);
            }
        }
        if (act == Act::TypeThenUndo || act == Act::TypeThenUndoRedo) {
            Character(0x1A);  // Ctrl+Z
        }
        if (act == Act::TypeThenUndoRedo) {
            Character(0x1A);  // the edit control's undo toggles: an undo again
        }
        break;
    case Act::Paste:
        Win32WindowTest::PutOnClipboard(text);
        SendMessageW(focus_, WM_PASTE, 0, 0);
        break;
    case Act::Compose:
        Composition(text, CPS_COMPLETE);
        break;
    case Act::Outside:
    case Act::ReadOnlyThenOutside:
        if (act == Act::ReadOnlyThenOutside) {
            SendMessageW(focus_, EM_SETREADONLY, TRUE, 0);
        }
        SendMessageW(focus_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        break;
    case Act::OutsideInsert:  // RunRouteCase calls InsertFromOutside
        break;
    case Act::Backspace:
        Character(u'\b');
        break;
    case Act::Delete:
        SendMessageW(focus_, WM_KEYDOWN, VK_DELETE, 1);
        break;
    case Act::DeleteWordBackwards:
        Character(0x7F);  // what Ctrl+Backspace types
        break;
    case Act::DeleteWordForwards: {
        const HeldControl control;
        SendMessageW(focus_, WM_KEYDOWN, VK_DELETE, 1);
        break;
    }
    case Act::Cut:
        SendMessageW(focus_, WM_CUT, 0, 0);
        break;
    case Act::Undo:
    case Act::Redo:  // the edit control's undo toggles: redo is an undo again
        Character(0x1A);
        break;
    case Act::TwoBackspacesThenUndo:
        Character(u'\b');
        Character(u'\b');
        Character(0x1A);  // Ctrl+Z
        break;
    case Act::ComposeDeletingBefore:
        break;  // not carried (Carries)
    case Act::PreeditThenCancel:
        Composition(text, CPS_CANCEL);
        break;
    case Act::BehindThenType:
        WriteBehind(focus_, text);
        SendMessageW(focus_, WM_KEYDOWN, VK_END, 1);
        Character(u'5');
        break;
    }
}

// Into the edit control's own buffer, through the handle that EM_GETHANDLE
// gives; the same buffer is then handed back (EM_SETHANDLE), so that the
// control reads its new length (wine's keeps the old one until then). No
// route that the box knows announces the new text.
void Win32Driver::WriteBehind(HWND box, const Text& text) {
    const auto buffer = reinterpret_cast<HLOCAL>(SendMessageW(box, EM_GETHANDLE, 0, 0));
    ASSERT_NE(buffer, nullptr);
    ASSERT_GT(LocalSize(buffer), (text.size() + 1) * sizeof(char16_t)) << "no room in the control's buffer";
    auto* units = static_cast<char16_t*>(LocalLock(buffer));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, units);
    LocalUnlock(buffer);
    SendMessageW(box, EM_SETHANDLE, reinterpret_cast<WPARAM>(buffer), 0);
}

// An input method's pre-edit of `text` over the selection, ended as
// `ending` says: CPS_COMPLETE commits it, as the system's own input method
// does, and CPS_CANCEL is the user's cancel.
void Win32Driver::Composition(const Text& text, DWORD ending) {
    HIMC context = ImmGetContext(focus_);
    ASSERT_NE(context, nullptr);
    ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<char16_t*>(text.c_str()),
                             static_cast<DWORD>(text.size() * sizeof(char16_t)), nullptr, 0);
    ImmNotifyIME(context, NI_COMPOSITIONSTR, ending, 0);
    ImmReleaseContext(focus_, context);
}

class Win32Contract : public testing::Test {
protected:
    Win32Contract() {
        DropLeftQuit();
        form.Bind(recorder);
    }

    Win32Window form{BrenloWindow(), u"Brenlo"};
    ChangeRecorder recorder;
    Win32Driver driver{form};
};

class Win32Routes : public Win32Contract, public testing::WithParamInterface<RouteCase> {};
class Win32Writes : public Win32Contract, public testing::WithParamInterface<WriteCase> {};
class Win32WindowCases : public Win32Contract, public testing::WithParamInterface<WindowCase> {};

TEST_P(Win32Routes, FollowTheContract) {
    if (const char* why = WhySkipped(GetParam(), driver)) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(RunRouteCase(driver, recorder, GetParam()), "") << GetParam().name;
}

TEST_P(Win32Writes, FollowTheContract) {
    EXPECT_EQ(RunWriteCase(driver, recorder, GetParam()), "") << GetParam().name;
}

TEST_P(Win32WindowCases, FollowTheContract) {
    EXPECT_EQ(GetParam().run(driver, recorder), "") << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Contract, Win32Routes, testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return CaseId(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Contract, Win32Writes, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return CaseId(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Contract, Win32WindowCases, testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return CaseId(info.param.name); });

TEST_F(Win32WindowTest, TheFocusReturnsToTheBoxTheUserLeft) {
    form.Show(SW_SHOW);
    SetForegroundWindow(form.Handle());
    SetFocus(Hex(1));
    SetFocus(Decimal(2));
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"minimised and restored",
         [&] {
             SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
             SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
         }},
        {"another window activated and back",
         [&] {
             SetActiveWindow(other);
             SetActiveWindow(form.Handle());
         }},
    };
    for (const auto& [way, run] : ways) {
        handlers.events.clear();
        run();
        RunMessagesUntil([] { return false; });
        EXPECT_EQ(GetFocus(), Decimal(2)) << way;
        // The focus only came back: no GotFocus.
        EXPECT_TRUE(handlers.events.empty()) << way;
    }
    DestroyWindow(other);
}

// What a thread timer does in the message box's own loop.
struct InMessage {
    static inline HWND window = nullptr;
    static void CALLBACK DestroyWindowOf(HWND /*hwnd*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
        KillTimer(nullptr, timer);
        DestroyWindow(window);
    }
    static BOOL CALLBACK DestroyIfMessage(HWND candidate, LPARAM /*unused*/) {
        wchar_t name[16] = {};
        GetClassNameW(candidate, name, 16);
        if (std::wstring_view(name) == L"#32770") {
            DestroyWindow(candidate);
        }
        return TRUE;
    }
    static void CALLBACK DestroyMessage(HWND /*hwnd*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
        KillTimer(nullptr, timer);
        EnumThreadWindows(GetCurrentThreadId(), DestroyIfMessage, 0);
    }
};

// The window destroyed while a message is open ends the message and the
// program as a close does: exit code 0, no error.
TEST_F(Win32WindowTest, TheWindowDestroyedUnderAMessageEndsWithExitCodeZero) {
    form.Show(SW_SHOW);
    InMessage::window = form.Handle();
    SetTimer(nullptr, 0, 0, InMessage::DestroyWindowOf);
    form.Runtime().ShowMessage(u"Enter a number between 0 and 255.");
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_FALSE(form.Runtime().HasStopped());
    MSG quit;
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0U);
}

// The message's window destroyed ends the message as OK does: the window
// takes writes again, and nothing stops.
TEST_F(Win32WindowTest, TheMessagesWindowDestroyedEndsTheMessageAsOkDoes) {
    form.Show(SW_SHOW);
    SetTimer(nullptr, 0, 0, InMessage::DestroyMessage);
    form.Runtime().ShowMessage(u"Enter a number between 0 and 255.");
    EXPECT_FALSE(form.Runtime().HasStopped());
    EXPECT_EQ(form.ExitCode(), 0);
    SendMessageW(Decimal(1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"7"));
    EXPECT_EQ(form.Runtime().GetText({BoxArray::txtd, 1}), u"7");
}

TEST_F(Win32WindowTest, AClosedWindowWaitsForTheHandlerAndItsMessage) {
    bool returned = false;
    handlers.onHexChange = [&](Integer /*Index*/) {
        PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
        form.Runtime().ShowMessage(u"Enter a number between 0 and FF.");  // closed by the close
        returned = true;
    };
    form.Show(SW_SHOW);
    form.Runtime().SetText({BoxArray::txtH, 0}, u"g");
    EXPECT_TRUE(returned);
    EXPECT_NE(form.Handle(), nullptr);  // not while the handler ran
    RunMessagesUntil([&] { return form.Handle() == nullptr; });
    EXPECT_EQ(form.Handle(), nullptr);
}

}  // namespace

// The Win32 window's side of the event rules, driven by window messages:
// which Change and GotFocus events reach the handlers, and how often.
#include "win32_window.h"
#include "brenlo.h"
#include "brenlo_window.h"
#include "runtime_error.h"
#include "window_description.h"
#include "window_driver.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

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

protected:
    Win32WindowTest() { form.Bind(handlers); }

    // Children stand in tab order: picC, the five labels, txtd(0..2), txtH(0..2).
    [[nodiscard]] HWND Child(int position) const {
        HWND child = GetWindow(form.Handle(), GW_CHILD);
        for (int i = 0; i < position && child != nullptr; ++i) {
            child = GetWindow(child, GW_HWNDNEXT);
        }
        return child;
    }
    [[nodiscard]] HWND Decimal(int row) const { return Child(6 + row); }
    [[nodiscard]] HWND Hex(int row) const { return Child(9 + row); }

    // What the keyboard would deliver to the focused box.
    static void Type(HWND box, const std::u16string& keys) {
        for (const char16_t key : keys) {
            SendMessageW(box, WM_CHAR, key, 1);
        }
    }
    static void SelectAll(HWND box) { SendMessageW(box, EM_SETSEL, 0, -1); }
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

    Win32Window form{BrenloWindow(), u"Brenlo"};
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

    RECT suggested{40, 50, 40 + 900, 50 + 600};
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    RECT frame;
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(std::pair(frame.left, frame.top), std::pair(40L, 50L));
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(std::pair(client.right, client.bottom), std::pair(790L, 460L));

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
    for (const int dotsPerInch : {144, 192}) {
        RECT suggested{0, 0, 1200, 900};
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dotsPerInch, dotsPerInch),
                     reinterpret_cast<LPARAM>(&suggested));
        expectAllWhole(dotsPerInch);
    }
    ReleaseDC(nullptr, screen);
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
    static constexpr EventBinding kChange[] = {{BoxArray::txtd, BoxEvent::Change, &FormHandlers::txtd_Change}};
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
protected:
    Win32WindowAccessibleTest() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Win32WindowAccessibleTest() override { CoUninitialize(); }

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
        {Child(0), L"Colour swatch", L"The colour mixed from the three decimal values", ROLE_SYSTEM_CLIENT, L""},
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
        if (expected.role == ROLE_SYSTEM_TEXT) {
            EXPECT_EQ(Read(*object, &IAccessible::get_accValue),
                      expected.control == Hex(2) ? std::wstring_view(L"0A") : expected.value);
        }
        HWND window = nullptr;
        EXPECT_EQ(WindowFromAccessibleObject(object, &window), S_OK);
        EXPECT_EQ(window, expected.control);
        object->Release();
    }
    EXPECT_TRUE(handlers.events.empty());
}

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
    // A thread timer: it fires in the message box's own loop.
    static void CALLBACK ActInMessage(HWND /*hwnd*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
        KillTimer(nullptr, timer);
        std::exchange(whileMessageOpen_, nullptr)();
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (std::wstring_view(name) == L"#32770") {
                    PostMessageW(window, WM_COMMAND, IDOK, 0);
                }
                return TRUE;
            },
            0);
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
        for (const std::u16string_view key : Keys(input)) {
            for (const char16_t unit : key == u"\r\n" ? std::u16string_view(u"\r") : key) {
                Character(unit);
            }
        }
        if (act == Act::TypeThenUndo) {
            Character(0x1A);  // Ctrl+Z
        }
        break;
    case Act::Paste:
        Win32WindowTest::PutOnClipboard(text);
        SendMessageW(focus_, WM_PASTE, 0, 0);
        break;
    case Act::Outside:
        SendMessageW(focus_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        break;
    case Act::Backspace:
        Character(u'\b');
        break;
    case Act::Delete:
        SendMessageW(focus_, WM_KEYDOWN, VK_DELETE, 1);
        break;
    case Act::Cut:
        SendMessageW(focus_, WM_CUT, 0, 0);
        break;
    }
}

class Win32Contract : public testing::Test {
protected:
    Win32Contract() { form.Bind(recorder); }

    Win32Window form{BrenloWindow(), u"Brenlo"};
    ChangeRecorder recorder;
    Win32Driver driver{form};
};

class Win32Routes : public Win32Contract, public testing::WithParamInterface<RouteCase> {};
class Win32Writes : public Win32Contract, public testing::WithParamInterface<WriteCase> {};

TEST_P(Win32Routes, FollowTheContract) {
    EXPECT_EQ(RunRouteCase(driver, recorder, GetParam()), "") << GetParam().name;
}

TEST_P(Win32Writes, FollowTheContract) {
    EXPECT_EQ(RunWriteCase(driver, recorder, GetParam()), "") << GetParam().name;
}

TEST_F(Win32Contract, GotFocusOnlyWhenTheFocusEnters) {
    EXPECT_EQ(RunFocusCase(driver, recorder), "");
}

TEST_F(Win32Contract, AWriteFromOutsideLeadsItsColumn) {
    EXPECT_EQ(RunOutsideLeadCase(driver, recorder), "");
}

TEST_F(Win32Contract, NoBoxChangesWhileAMessageIsOpen) {
    EXPECT_EQ(RunMessageCase(driver, recorder), "");
}

INSTANTIATE_TEST_SUITE_P(Contract, Win32Routes, testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return CaseId(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Contract, Win32Writes, testing::ValuesIn(kWriteCases),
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

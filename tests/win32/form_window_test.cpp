// The Win32 window's side of the event rules, driven by window messages:
// which Change and GotFocus events reach the handlers, and how often.
#include "brenlo_window.h"
#include "form_window.h"
#include "runtime_error.h"
#include "window_description.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Stores each handler call as "name index", in call order, and onHexChange lets a test act from
// inside txtH_Change while the window is still handling that edit.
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

class FormWindowTest : public testing::Test {
protected:
    // Both members exist by the time the body runs, so Bind gets a built recorder.
    FormWindowTest() { form.Bind(handlers); }

    // Children stand in tab order: picC, the five labels, txtd(0..2), txtH(0..2).
    [[nodiscard]] HWND Child(int position) const {
        // GW_CHILD gives the first child and GW_HWNDNEXT the next in order, so a position past the
        // last child yields nullptr.
        HWND child = GetWindow(form.Handle(), GW_CHILD);
        for (int i = 0; i < position && child != nullptr; ++i) {
            child = GetWindow(child, GW_HWNDNEXT);
        }
        return child;
    }
    // Positions 6 to 8 are the three decimal boxes and 9 to 11 the hex boxes, after picC and the
    // five labels.
    [[nodiscard]] HWND Decimal(int row) const { return Child(6 + row); }
    [[nodiscard]] HWND Hex(int row) const { return Child(9 + row); }

    // What the keyboard would deliver to the focused box.
    static void Type(HWND box, const std::u16string& keys) {
        for (const char16_t key : keys) {
            // An lParam of 1 means a repeat count of 1, so each key is one keystroke.
            SendMessageW(box, WM_CHAR, key, 1);
        }
    }
    // Selecting from 0 to -1 selects the whole text, so the next typed key replaces it.
    static void SelectAll(HWND box) { SendMessageW(box, EM_SETSEL, 0, -1); }

    FormWindow form{BrenloWindow(), u"Brenlo"};
    RecordingHandlers handlers;
};

TEST_F(FormWindowTest, ControlsStandInTabOrderWithTheirFirstTexts) {
    wchar_t className[32];
    GetClassNameW(Child(0), className, 32);
    EXPECT_STREQ(className, L"BrenloPictureBox");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(form.GetText({BoxArray::txtd, static_cast<Integer>(row)}), u"255");
        EXPECT_EQ(form.GetText({BoxArray::txtH, static_cast<Integer>(row)}), u"FF");
        // Masking keeps other style bits out of the comparison, so all four named bits must be
        // set.
        EXPECT_EQ(GetWindowLongW(Decimal(row), GWL_STYLE) & (ES_MULTILINE | ES_RIGHT | ES_WANTRETURN | WS_TABSTOP),
                  ES_MULTILINE | ES_RIGHT | ES_WANTRETURN | WS_TABSTOP);
    }
    EXPECT_TRUE(handlers.events.empty());
}

TEST_F(FormWindowTest, SetTextRaisesOneChangeAndOnlyWhenTheTextDiffers) {
    // "255" is already the box's text, so this write must raise no Change.
    form.SetText({BoxArray::txtd, 1}, u"255");
    EXPECT_TRUE(handlers.events.empty());

    form.SetText({BoxArray::txtd, 1}, u"12");
    form.SetText({BoxArray::txtH, 2}, u"C");
    EXPECT_EQ(handlers.events, (std::vector<std::string>{"txtd_Change 1", "txtH_Change 2"}));
    EXPECT_EQ(form.GetText({BoxArray::txtd, 1}), u"12");
}

TEST_F(FormWindowTest, FocusArrivingInABoxRaisesItsGotFocus) {
    SetFocus(Hex(2));
    SetFocus(Decimal(0));
    SetFocus(Child(0));
    EXPECT_EQ(handlers.events, (std::vector<std::string>{"txtH_GotFocus 2", "txtd_GotFocus 0"}));
}

TEST_F(FormWindowTest, TypingRaisesChangeForEachAlterationUpToMaxLength) {
    SelectAll(Decimal(0));
    // The 7 replaces the selection and 8 and 9 follow, one Change each; the 1 would make four
    // units, over the limit of three, so it is dropped and raises nothing.
    Type(Decimal(0), u"7891");
    EXPECT_EQ(form.GetText({BoxArray::txtd, 0}), u"789");
    EXPECT_EQ(handlers.events, std::vector<std::string>(3, "txtd_Change 0"));

    handlers.events.clear();
    // Selects only the first "F" of "FF"; after the F replaces it, adding the 0 would give three
    // units against a limit of two.
    SendMessageW(Hex(0), EM_SETSEL, 0, 1);
    Type(Hex(0), u"F");  // "F" over the first "F" leaves the text as it was
    Type(Hex(0), u"0");  // a third character
    EXPECT_EQ(form.GetText({BoxArray::txtH, 0}), u"FF");
    EXPECT_TRUE(handlers.events.empty());
}

TEST_F(FormWindowTest, EnterInsertsALineBreakThatCountsTwoTowardsMaxLength) {
    SelectAll(Decimal(2));
    // With ES_WANTRETURN the Enter key inserts "\r\n", so "1\r\n" is three units; a second Enter
    // would need two more and is refused.
    Type(Decimal(2), u"1\r");
    EXPECT_EQ(form.GetText({BoxArray::txtd, 2}), u"1\r\n");
    Type(Decimal(2), u"\r");
    EXPECT_EQ(form.GetText({BoxArray::txtd, 2}), u"1\r\n");
    EXPECT_EQ(handlers.events, std::vector<std::string>(2, "txtd_Change 2"));
}

TEST_F(FormWindowTest, RewritingTheBoxBeingTypedIntoKeepsTheCaretAndRaisesOneNestedChange) {
    // Upper-cases ASCII letters and writes the text back from inside txtH_Change, a SetText nested
    // in the Change of the box being typed into.
    handlers.onHexChange = [this](Integer Index) {
        Text text = form.GetText({BoxArray::txtH, Index});
        for (char16_t& unit : text) {
            unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
        }
        form.SetText({BoxArray::txtH, Index}, text);
    };
    SetFocus(Hex(1));
    SelectAll(Hex(1));
    // Drops the GotFocus raised by SetFocus so that only the typing is counted.
    handlers.events.clear();

    Type(Hex(1), u"a");
    // On the rewrite's own Change the text is already "A", so SetText finds no difference and no
    // third event follows; the "b" then lands after the "A", showing that the caret stayed at the
    // end.
    EXPECT_EQ(handlers.events, std::vector<std::string>(2, "txtH_Change 1"));  // the edit, then the rewrite
    Type(Hex(1), u"b");
    EXPECT_EQ(form.GetText({BoxArray::txtH, 1}), u"AB");
}

// Unlike a multi-line one, a single-line edit control notifies a change of its
// own for every text written to it.
TEST(FormWindowSingleLineTest, SetTextRaisesOneChangeThoughTheEditNotifiesToo) {
    static constexpr ControlDescription kBox[] = {{.name = "txtd", .index = 0, .kind = ControlClass::TextBox,
                                                   .left = 0, .top = 0, .width = 600, .height = 300,
                                                   .text = u"1", .tabIndex = 0}};
    static constexpr EventBinding kChange[] = {{BoxArray::txtd, BoxEvent::Change, &FormHandlers::txtd_Change}};
    static constexpr FormDescription kForm{.name = "Single", .caption = u"Single", .clientWidth = 1500,
                                           .clientHeight = 600, .controls = kBox, .events = kChange};
    FormWindow form(kForm, u"Single");
    RecordingHandlers handlers;
    form.Bind(handlers);

    // The text goes from "1" to "2", and exactly one Change must reach the handler.
    form.SetText({BoxArray::txtd, 0}, u"2");
    EXPECT_EQ(handlers.events, std::vector<std::string>{"txtd_Change 0"});
}

TEST_F(FormWindowTest, ABoxThatIsNotThereIsARuntimeError) {
    // Index 3 is one past the three boxes of txtd and -1 is below txtH's first, so both are out of
    // range.
    for (const Box box : {Box{BoxArray::txtd, 3}, Box{BoxArray::txtH, -1}}) {
        try {
            form.SetText(box, u"1");
            ADD_FAILURE() << "SetText found a box that is not there";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), RuntimeError::NoSuchControl);
        }
        // For GetText the test only requires that some RuntimeError is thrown, with no check of
        // its number.
        EXPECT_THROW(form.GetText(box), RuntimeError);
    }
    // A failed SetText must not have raised a Change.
    EXPECT_TRUE(handlers.events.empty());
}

}  // namespace

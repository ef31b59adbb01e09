// The rules of the boxes that the form run time keeps for every backend,
// shown on the in-memory window.
#include "form_runtime.h"
#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "fake_window.h"
#include "runtime_error.h"
#include "window_description.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

class FormRuntimeTest : public ::testing::Test {
protected:
    FormRuntimeTest() { window.Bind(form); }

    FakeWindow window{BrenloWindow(), kBrenloTitle, FakeWindow::Tracing::On};
    Brenlo form{window};
};

TEST_F(FormRuntimeTest, SetTextRaisesChangeInsideTheCallOnlyForADifferentText) {
    window.Focus(txtH(0));
    window.ForgetRecords();
    window.SetText(txtd(0), u"255");
    window.SetText(txtd(0), u"7");
    EXPECT_EQ(window.Trace(),
              (Trace{"SetText txtd(0) \"255\" unchanged", "SetText txtd(0) \"7\"", "txtd_Change(0) nesting 0"}));
    // The program's own write is no user edit: no second Change for it.
    EXPECT_EQ(window.TextOf(txtd(0)), u"7");
}

// The number and text of the run-time error that reading the box raises.
std::string ErrorReading(FakeWindow& window, Box box) {
    try {
        window.GetText(box);
    } catch (const RuntimeError& error) {
        return std::to_string(error.number()) + " " + error.what();
    }
    return "no run-time error";
}

TEST_F(FormRuntimeTest, ABoxThatIsNotThereIsOneRuntimeError) {
    EXPECT_EQ(ErrorReading(window, txtd(3)), "340 Control array element txtd(3) doesn't exist");
    EXPECT_EQ(ErrorReading(window, txtH(-1)), "340 Control array element txtH(-1) doesn't exist");
}

// Code that only counts its Change events: the run time knows neither its
// class nor the names of its boxes but from the description.
struct ChangeCounter final : FormCode {
    int changes = 0;
};

TEST(FormRuntime, TheNamesOfBoxesAndHandlersComeFromTheDescription) {
    static constexpr ControlDescription kBox[] = {{.name = "txtX",
                                                   .array = BoxArray::txtH,
                                                   .index = 0,
                                                   .kind = ControlClass::TextBox,
                                                   .left = 0,
                                                   .top = 0,
                                                   .width = 600,
                                                   .height = 400,
                                                   .tabIndex = 0}};
    static constexpr EventBinding kChange[] = {{BoxArray::txtH, BoxEvent::Change, [](FormCode& code, Integer) {
                                                    ++static_cast<ChangeCounter&>(code).changes;
                                                }}};
    const FormDescription description{
        .name = "Form1", .caption = u"", .clientWidth = 600, .clientHeight = 400, .controls = kBox, .events = kChange};
    FakeWindow window(description, kBrenloTitle, FakeWindow::Tracing::On);
    ChangeCounter code;
    window.Bind(code);
    window.SetText(txtH(0), u"1");
    EXPECT_EQ(code.changes, 1);
    EXPECT_EQ(window.Trace(), (Trace{"SetText txtX(0) \"1\"", "txtX_Change(0) nesting 0"}));
    EXPECT_EQ(ErrorReading(window, txtH(1)), "340 Control array element txtX(1) doesn't exist");
}

// Code whose GotFocus asks for a box that does not exist.
class Faulty final : public FormHandlers {
public:
    explicit Faulty(Controls& controls) : controls_(controls) {}
    void txtd_Change(Integer) override { ++calls; }
    void txtd_GotFocus(Integer) override { controls_.GetText(txtd(3)); }
    void txtH_Change(Integer) override { ++calls; }
    void txtH_GotFocus(Integer) override { ++calls; }
    int calls = 0;

private:
    Controls& controls_;
};

TEST(FormRuntime, ARuntimeErrorIsReportedAndEndsTheProgram) {
    FakeWindow window(BrenloWindow(), kBrenloTitle);
    Faulty code(window);
    window.Bind(code);
    window.Focus(txtd(0));
    EXPECT_EQ(window.Messages(), std::vector<Text>{u"Run-time error '340':\n\nControl array element txtd(3) "
                                                   u"doesn't exist"});
    EXPECT_EQ(window.ExitCode(), kRuntimeErrorExitCode);
    EXPECT_TRUE(window.Closed());
    // The stopped code sees no more events.
    window.Type(txtH(0), u"1");
    window.Focus(txtH(0));
    EXPECT_EQ(code.calls, 0);
}

TEST_F(FormRuntimeTest, WhileAMessageIsOpenNoBoxChanges) {
    window.Focus(txtd(0));
    window.WhileMessageOpen([&] {
        window.Put(txtd(1), u"999");
        window.Put(txtH(2), u"00");
        // Nothing goes in, not even for a moment.
        EXPECT_FALSE(window.Edit(txtH(0), EntryRoute::Typed, {0, 2, u"1"}));
    });
    window.Type(txtd(0), u"300");
    EXPECT_EQ(window.Messages(), std::vector<Text>{u"Enter a number between 0 and 255."});
    EXPECT_EQ(window.TextOf(txtd(0)), u"300");
    EXPECT_EQ(window.TextOf(txtd(1)), u"255");
    EXPECT_EQ(window.TextOf(txtH(2)), u"FF");
    // Once it is closed, such a write goes in.
    window.Put(txtd(1), u"0");
    EXPECT_EQ(window.TextOf(txtH(1)), u"0");
}

TEST_F(FormRuntimeTest, EveryEditRunsThroughTheBoxsDocument) {
    window.Focus(txtH(1));
    window.Select(txtH(1), {0, 2});
    // The program's upper-case answer joins the typed step; the undo gives the selection back.
    EXPECT_TRUE(window.EditSelection(txtH(1), EntryRoute::Typed, u"a"));
    EXPECT_EQ(window.TextOf(txtH(1)), u"A");
    EXPECT_EQ(window.SelectionOf(txtH(1)), (Selection{1, 1}));
    window.Undo(txtH(1));
    EXPECT_EQ(window.TextOf(txtH(1)), u"FF");
    EXPECT_EQ(window.TextOf(txtd(1)), u"255");
    EXPECT_EQ(window.SelectionOf(txtH(1)), (Selection{0, 2}));
    // A write of what stands there is no edit: no Change, no step.
    window.ForgetRecords();
    EXPECT_FALSE(window.Edit(txtH(1), EntryRoute::Outside, {0, 2, u"FF"}));
    EXPECT_EQ(window.Trace(), Trace{});
    // A selection reported past the end stands at the end, so a deletion from it reads inside the text.
    window.Select(txtH(1), {9, 9});
    EXPECT_TRUE(window.Delete(txtH(1), Deletion::Backwards));
    EXPECT_EQ(window.TextOf(txtH(1)), u"F");
}

TEST_F(FormRuntimeTest, ACutPutsOnTheClipboardOnlyWhatLeftTheBox) {
    window.Focus(txtd(2));
    window.Put(txtd(2), u"1\r\n");
    window.Clipboard() = u"kept";
    window.Select(txtd(2), {2, 3});  // between the CR and the LF: the cut widens to the line break
    EXPECT_TRUE(window.Key(txtd(2), {EditKey::X, true}));
    EXPECT_EQ(window.TextOf(txtd(2)), u"1");
    EXPECT_EQ(window.Clipboard(), u"\r\n");
    // A refused cut, while a message is open, leaves the clipboard as it was.
    window.Clipboard() = u"kept";
    window.Select(txtd(2), {0, 1});
    window.WhileMessageOpen([&] { window.Key(txtd(2), {EditKey::X, true}); });
    window.ShowMessage(u"open");
    EXPECT_EQ(window.TextOf(txtd(2)), u"1");
    EXPECT_EQ(window.Clipboard(), u"kept");
}

TEST_F(FormRuntimeTest, AnInputMethodsRangeOutsideTheTextIsRefused) {
    window.Focus(txtd(0));
    window.Select(txtd(0), {1, 1});
    EXPECT_FALSE(window.Compose(txtd(0), u"7", -2, 1)) << "before the text";
    EXPECT_FALSE(window.Compose(txtd(0), u"7", 1, SIZE_MAX)) << "a length past any end";
    EXPECT_FALSE(window.Compose(txtd(0), u"7", PTRDIFF_MIN, 1)) << "the farthest place before";
    EXPECT_FALSE(window.Compose(txtd(0), u"7", PTRDIFF_MAX, 1)) << "the farthest place after";
    EXPECT_TRUE(window.Compose(txtd(0), {}, -1, 1)) << "the unit before the caret";
    EXPECT_EQ(window.TextOf(txtd(0)), u"55");
    window.Put(txtd(0), u"255");
    window.Select(txtd(0), {1, 1});
    EXPECT_EQ(window.TextOf(txtd(0)), u"255");
    EXPECT_TRUE(window.Compose(txtd(0), u"7", 0, 1)) << "the unit after the caret";
    EXPECT_EQ(window.TextOf(txtd(0)), u"275");
}

TEST_F(FormRuntimeTest, AnUnannouncedChangeIsAnotherProgramsWriteAgainstTheDocument) {
    window.Focus(txtd(0));
    // Written behind the box's back past MaxLength: what fits goes in, and its row follows.
    window.WriteBehind(txtd(0), u"12346", true);
    EXPECT_EQ(window.TextOf(txtd(0)), u"123");
    EXPECT_EQ(window.TextOf(txtH(0)), u"7B");
    // While a pre-edit is open the control may show it; whatever is left of it at the close is taken away.
    window.Composing(txtd(0), true);
    window.WriteBehind(txtd(0), u"12", true);
    EXPECT_EQ(window.TextOf(txtd(0)), u"12");
    window.Composing(txtd(0), false);
    EXPECT_EQ(window.TextOf(txtd(0)), u"123");
    EXPECT_EQ(window.TextOf(txtH(0)), u"7B");
}

// Whether an undo would act answers as the undo itself would, and asks nothing of the box.
TEST_F(FormRuntimeTest, AnUndoIsOfferedExactlyWhenItWouldAct) {
    const std::size_t hex = window.ControlOf(txtH(1));
    window.Focus(txtH(1));
    EXPECT_FALSE(window.CanStepHistory(hex, false)) << "nothing to undo yet";
    window.Select(txtH(1), {0, 2});
    ASSERT_TRUE(window.EditSelection(txtH(1), EntryRoute::Typed, u"a"));
    window.ForgetRecords();
    EXPECT_TRUE(window.CanStepHistory(hex, false));
    EXPECT_EQ(window.Trace(), Trace{});
    window.WhileMessageOpen([&] { EXPECT_FALSE(window.CanStepHistory(hex, false)) << "under a message"; });
    window.Type(txtd(0), u"300");
    window.SetReadOnly(txtH(1), true);
    EXPECT_FALSE(window.CanStepHistory(hex, false)) << "read-only";
}

// Code whose every Change shows two messages, one after the other.
class TwoMessages final : public FormHandlers {
public:
    explicit TwoMessages(Controls& controls) : controls_(controls) {}
    void txtd_Change(Integer) override {
        controls_.ShowMessage(u"first");
        controls_.ShowMessage(u"second");
    }
    void txtd_GotFocus(Integer) override {}
    void txtH_Change(Integer) override {}
    void txtH_GotFocus(Integer) override {}

private:
    Controls& controls_;
};

TEST(FormRuntime, ACloseWaitsForTheHandlerAndClosesItsMessage) {
    FakeWindow window(BrenloWindow(), kBrenloTitle);
    TwoMessages code(window);
    window.Bind(code);
    window.Focus(txtd(0));
    EXPECT_TRUE(window.CloseRequested());  // nothing runs: it may close at once
    window.WhileMessageOpen([&] {
        EXPECT_FALSE(window.CloseRequested());
        EXPECT_TRUE(window.MessageClosedByWindow());
        EXPECT_FALSE(window.Closed());
    });
    window.Type(txtd(0), u"1");
    // The window went once the handler returned, without its second message.
    EXPECT_TRUE(window.Closed());
    EXPECT_EQ(window.Messages(), std::vector<Text>{u"first"});
}

}  // namespace

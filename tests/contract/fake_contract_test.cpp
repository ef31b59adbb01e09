// The contract suite on the in-memory window.
#include "brenlo_window.h"
#include "fake_window.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Drives the in-memory FakeWindow for the contract. It remembers the box last selected in focus_,
// which is the box that Carry, Press and LeaveAndComeBack act on. It claims every act, so only a
// case's skip mask can keep it from running.
class FakeDriver final : public WindowDriver {
public:
    explicit FakeDriver(FakeWindow& window) : window_(window) {}

    Controls& Code() override { return window_; }
    // Focusing before selecting raises GotFocus for the box just as a user's click would, and the
    // remembered box becomes the target of later acts.
    void Select(Box box, Selection selection) override {
        window_.Focus(box);
        window_.Select(box, selection);
        focus_ = box;
    }
    // Refocuses the remembered box. RunFocusCase expects this to raise no GotFocus.
    void LeaveAndComeBack() override { window_.Focus(focus_); }
    void Carry(Act act, std::u16string_view input) override;
    void WriteFromOutside(Box box, std::u16string_view text) override {
        // The edit spans units 0 to the current length, so the whole text is replaced by the
        // Outside route, as one program writing a whole value would.
        window_.Edit(box, EntryRoute::Outside, {0, window_.TextOf(box).size(), Text(text)});
    }
    void WhileNextMessageOpen(std::function<void()> act) override { window_.WhileMessageOpen(std::move(act)); }
    Text NativeText(Box box) override { return window_.TextOf(box); }
    Selection NativeSelection(Box box) override { return window_.SelectionOf(box); }
    [[nodiscard]] Window Which() const override { return Window::InMemory; }
    // Which gives InMemory (bit 1), so WhySkipped only skips a case whose mask includes that bit.
    [[nodiscard]] bool Carries(Act /*act*/) const override { return true; }
    void InsertFromOutside(Box box, std::size_t at, std::u16string_view text) override {
        window_.Edit(box, EntryRoute::Outside, {at, at, Text(text)});
    }
    void WriteBehind(Box box, std::u16string_view text) override { window_.WriteBehind(box, Text(text), true); }

private:
    // Only the first modifier flag can be set here; the other two are always false.
    void Press(EditKey key, bool control = false) { window_.Key(focus_, {key, control, false, false}); }

    FakeWindow& window_;
    // Starts at txtd(0), so an act carried out before any Select goes to that box.
    Box focus_ = txtd(0);
};

void FakeDriver::Carry(Act act, std::u16string_view input) {
    switch (act) {
    case Act::Type:
    case Act::TypeThenUndo:
    case Act::TypeThenUndoRedo:
    case Act::ReadOnlyThenType:
        // Read-only is set only for ReadOnlyThenType and cleared for the other three acts.
        window_.SetReadOnly(focus_, act == Act::ReadOnlyThenType);
        // Each key from Keys is one typed edit over the current selection, so an emoji or "\r\n"
        // arrives as a single key, and the window can refuse it as a whole.
        for (const std::u16string_view key : Keys(input)) {
            window_.EditSelection(focus_, EntryRoute::Typed, Text(key));
        }
        if (act == Act::TypeThenUndo || act == Act::TypeThenUndoRedo) {
            window_.Undo(focus_);
        }
        if (act == Act::TypeThenUndoRedo) {
            window_.Redo(focus_);
        }
        break;
    case Act::Paste:
        // A paste and a commit each arrive as one edit of the whole input, and the window cuts it
        // as needed.
        window_.EditSelection(focus_, EntryRoute::Pasted, Text(input));
        break;
    case Act::Compose:
        window_.EditSelection(focus_, EntryRoute::Composed, Text(input));
        break;
    case Act::Outside:
    case Act::ReadOnlyThenOutside:
        window_.SetReadOnly(focus_, act == Act::ReadOnlyThenOutside);
        WriteFromOutside(focus_, input);
        break;
    case Act::OutsideInsert:
        // RunRouteCase calls InsertFromOutside itself for this act, so this branch serves callers
        // that reach OutsideInsert through Carry, where the insertion point is the caret.
        InsertFromOutside(focus_, window_.SelectionOf(focus_).position, input);
        break;
    case Act::Backspace:
        Press(EditKey::Backspace);
        break;
    case Act::Delete:
        Press(EditKey::Delete);
        break;
    case Act::DeleteWordBackwards:
        Press(EditKey::Backspace, true);
        break;
    case Act::DeleteWordForwards:
        Press(EditKey::Delete, true);
        break;
    case Act::Cut:
        Press(EditKey::X, true);
        break;
    case Act::TwoBackspacesThenUndo:
        Press(EditKey::Backspace);
        Press(EditKey::Backspace);
        // Undo is pressed as Ctrl+Z here, going through the key path, whereas Act::Undo calls the
        // window's Undo directly.
        Press(EditKey::Z, true);
        break;
    case Act::ComposeDeletingBefore:
        window_.Compose(focus_, {}, -1, 1);
        break;
    case Act::PreeditThenCancel:
        // The in-memory control shows a pre-edit in its text, as a browser does.
        window_.Composing(focus_, true);
        window_.WriteBehind(focus_, Text(input), true);
        window_.Composing(focus_, false);
        break;
    case Act::BehindThenType:
        // No notice: the next key finds the control's text changed.
        window_.WriteBehind(focus_, Text(input), false);
        // The caret is put after the written text, at unit input.size(), so the typed "5" follows
        // it. With "1234" the table expects "123" and one Change.
        window_.Select(focus_, {input.size(), input.size()});
        window_.EditSelection(focus_, EntryRoute::Typed, u"5");
        break;
    case Act::Undo:
        window_.Undo(focus_);
        break;
    case Act::Redo:
        window_.Redo(focus_);
        break;
    }
}

class FakeContract : public testing::Test {
protected:
    // Binding the recorder sends the window's events to it instead of to a form.
    FakeContract() { window.Bind(recorder); }

    FakeWindow window{BrenloWindow(), kBrenloTitle};
    ChangeRecorder recorder;
    // Declared after window, so the window it refers to is already built when the driver is
    // constructed.
    FakeDriver driver{window};
};

class FakeRoutes : public FakeContract, public testing::WithParamInterface<RouteCase> {};
class FakeWrites : public FakeContract, public testing::WithParamInterface<WriteCase> {};
class FakeWindowCases : public FakeContract, public testing::WithParamInterface<WindowCase> {};

TEST_P(FakeRoutes, FollowTheContract) {
    // A skipped case is reported with its reason and never counts as passed.
    if (const char* why = WhySkipped(GetParam(), driver)) {
        GTEST_SKIP() << why;
    }
    EXPECT_EQ(RunRouteCase(driver, recorder, GetParam()), "") << GetParam().name;
}

TEST_P(FakeWrites, FollowTheContract) {
    EXPECT_EQ(RunWriteCase(driver, recorder, GetParam()), "") << GetParam().name;
}

TEST_P(FakeWindowCases, FollowTheContract) {
    // Each window case carries its own Run function, such as RunFocusCase, and gets a fresh window
    // and recorder.
    EXPECT_EQ(GetParam().run(driver, recorder), "") << GetParam().name;
}

// CaseId turns each case's sentence into a name that the test framework accepts.
INSTANTIATE_TEST_SUITE_P(Contract, FakeRoutes, testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return CaseId(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Contract, FakeWrites, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return CaseId(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Contract, FakeWindowCases, testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return CaseId(info.param.name); });

}  // namespace

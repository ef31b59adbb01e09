// The rules of the boxes that the form run time keeps for every backend,
// shown on the in-memory window.
#include "form_runtime.h"
#include "box_limits.h"
#include "brenlo.h"
#include "brenlo_window.h"
#include "fake_window.h"
#include "runtime_error.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

TEST(BoxLimits, RoomLeftForWhatReplacesTheSelection) {
    EXPECT_EQ(RoomIn(3, 0, 3), 0U);
    EXPECT_EQ(RoomIn(3, 3, 3), 3U);
    EXPECT_EQ(RoomIn(2, 1, 3), 2U);
    EXPECT_EQ(RoomIn(0, 0, 2), 2U);
    EXPECT_EQ(RoomIn(5, 0, 3), 0U);  // already over: no room, not a wrap-around
    EXPECT_EQ(RoomIn(5, 0, 0), std::numeric_limits<std::size_t>::max());
}

TEST(BoxLimits, AnInsertionIsCutToWhatFitsButNeverInsideAPair) {
    struct Case {
        std::u16string_view insertion;
        std::size_t room;
        std::size_t fitting;
    };
    // clang-format off
    const Case cases[] = {
        {u"1234", 3, 3},           {u"12", 3, 2},        {u"", 3, 0},
        {u"1\r\n2", 3, 3},         {u"1\r\n2", 2, 1},    {u"\r\n", 1, 0},
        {u"\U0001F600", 1, 0},     {u"\U0001F600", 2, 2}, {u"1\U0001F600", 2, 1},
        {u"\r\r\n", 2, 1},         {u"\n\n", 1, 1},      {u"\xD83D" u"1", 1, 1},  // a lone half is just a unit
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(FittingLength(c.insertion, c.room), c.fitting)
            << "insertion of " << c.insertion.size() << " units into " << c.room;
    }
}

class FormRuntimeTest : public ::testing::Test {
protected:
    FormRuntimeTest() { window.Bind(form); }

    FakeWindow window{BrenloWindow(), FakeWindow::Tracing::On};
    Brenlo form{window};
};

TEST_F(FormRuntimeTest, AnyRouteIsCutBackToMaxLengthAndRaisesOneChangeForWhatStays) {
    struct Case {
        Box box;
        const char16_t* before;
        const char16_t* put;  // what the route left in the box
        const char16_t* after;
    };
    // clang-format off
    const Case cases[] = {
        {txtd(0), u"25", u"25\U0001F600", u"25"},  // the emoji does not fit whole
        {txtd(0), u"2", u"2\r\n\r\n", u"2\r\n"},  // one CR LF fits, not half of the second
        {txtd(0), u"", u"1e999", u"1e9"},
        {txtH(1), u"F", u"F\u00AD\u00AD\u00AD", u"F\u00AD"},
        {txtH(1), u"FF", u"A12FF", u"FF"},  // inserted at the start, kept at the end
    };
    // clang-format on
    for (const Case& c : cases) {
        window.Focus(c.box.array == BoxArray::txtd ? txtH(2) : txtd(2));  // the other column leads: no write-backs
        window.Put(c.box, c.before);
        window.ForgetRecords();
        window.Put(c.box, c.put);
        EXPECT_EQ(window.TextOf(c.box), c.after) << NameOf(c.box) << " after " << window.Trace().size();
        const std::size_t changes = c.after == std::u16string_view(c.before) ? 0 : 1;
        EXPECT_EQ(window.Trace().size(), changes);
    }
}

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

TEST_F(FormRuntimeTest, FocusComingBackRaisesNoGotFocus) {
    window.Focus(txtd(1));
    window.Focus(txtd(1));
    window.Focus(txtH(1));
    window.Focus(txtd(1));
    EXPECT_EQ(window.Trace(), (Trace{"txtd_GotFocus(1)", "txtH_GotFocus(1)", "txtd_GotFocus(1)"}));
}

TEST_F(FormRuntimeTest, ABoxThatIsNotThereIsOneRuntimeError) {
    for (const Box missing : {txtd(3), txtH(-1)}) {
        try {
            window.GetText(missing);
            FAIL() << "no run-time error";
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), RuntimeError::NoSuchControl);
            EXPECT_EQ(std::string(error.what()), "Control array element " + NameOf(missing) + " doesn't exist");
        }
    }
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
    FakeWindow window(BrenloWindow());
    Faulty code(window);
    window.Bind(code);
    window.Focus(txtd(0));
    EXPECT_EQ(window.Messages(), std::vector<Text>{u"Run-time error '340':\n\nControl array element txtd(3) "
                                                   u"doesn't exist"});
    EXPECT_EQ(window.ExitCode(), kRuntimeErrorExitCode);
    // The stopped code sees no more events.
    window.Type(txtH(0), u"1");
    window.Focus(txtH(0));
    EXPECT_EQ(code.calls, 0);
}

}  // namespace

// The rules of the boxes that the form run time keeps for every backend,
// shown on the in-memory window.
#include "form_runtime.h"
#include "brenlo.h"
#include "brenlo_window.h"
#include "fake_window.h"
#include "runtime_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

class FormRuntimeTest : public ::testing::Test {
protected:
    FormRuntimeTest() { window.Bind(form); }

    FakeWindow window{BrenloWindow(), FakeWindow::Tracing::On};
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

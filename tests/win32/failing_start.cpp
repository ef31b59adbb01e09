// Brenlo's window with code that asks for a box that is not there as soon as
// a decimal box changes: shows how the start operation reports a run-time
// error raised inside the window procedure.
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "controls.h"
#include "startup.h"

#include <memory>

namespace {

class FailingCode final : public FormHandlers {
public:
    explicit FailingCode(Controls& controls) : controls_(controls) {}

    void txtd_Change(Integer /*Index*/) override { controls_.GetText({BoxArray::txtd, 3}); }
    void txtd_GotFocus(Integer /*Index*/) override {}
    void txtH_Change(Integer /*Index*/) override {}
    void txtH_GotFocus(Integer /*Index*/) override {}

private:
    Controls& controls_;
};

std::unique_ptr<FormCode> CreateFailingCode(Controls& controls) {
    return std::make_unique<FailingCode>(controls);
}

}  // namespace

int main() {
    Start({.startObject = BrenloWindow(),
           .createFormCode = CreateFailingCode,
           .applicationTitle = u"Brenlo",
           .executableName = u"failing_start",
           .locale = 1033,
           .icon = {}});
}

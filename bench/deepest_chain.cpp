// Runs the deepest handler chain once after a warm-up, so that callgrind can
// count the instructions of RunDeepestChain alone (--toggle-collect).
#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "fake_window.h"

#include <cstdio>

namespace {

const Box kHex{BoxArray::txtH, 0};

[[gnu::noinline]] void RunDeepestChain(FakeWindow& window) {
    window.Type(kHex, u"ab");
}

}  // namespace

int main() {
    FakeWindow window(BrenloWindow(), kBrenloTitle);
    Brenlo form(window);
    window.Bind(form);
    window.Focus(kHex);
    window.Type(kHex, u"ab");  // warm-up: the records' storage is allocated once
    window.Type(kHex, u"0");
    window.ForgetRecords();

    RunDeepestChain(window);

    const bool deepest = window.DeepestNesting() == 2 && window.Repaints().size() == 2;
    std::printf("nesting %d, repaints %zu, swatch %06X\n", window.DeepestNesting(), window.Repaints().size(),
                static_cast<unsigned>(window.BackColour()));
    return deepest ? 0 : 1;
}

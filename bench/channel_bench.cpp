#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "fake_window.h"

#include <benchmark/benchmark.h>

namespace {

struct Window {
    Window() { fake.Bind(form); }
    FakeWindow fake{BrenloWindow(), kBrenloTitle};
    Brenlo form{fake};
};

// "ab" typed over "AB": the hex handler runs again inside its own upper-case
// write-back, and the swatch is repainted twice.
void LowerCaseHexEdit(benchmark::State& state) {
    Window window;
    const Box hex{BoxArray::txtH, 0};
    window.fake.Focus(hex);
    for (auto _ : state) {
        window.fake.Type(hex, u"ab");
        window.fake.ForgetRecords();
    }
    benchmark::DoNotOptimize(window.fake.BackColour());
}
BENCHMARK(LowerCaseHexEdit);

void DecimalEdit(benchmark::State& state) {
    Window window;
    const Box decimal{BoxArray::txtd, 0};
    window.fake.Focus(decimal);
    const Text texts[] = {u"200", u"201"};
    int next = 0;
    for (auto _ : state) {
        window.fake.Type(decimal, texts[next]);
        next ^= 1;
        window.fake.ForgetRecords();
    }
    benchmark::DoNotOptimize(window.fake.BackColour());
}
BENCHMARK(DecimalEdit);

}  // namespace

/*
 * Implements the in-memory test window. InMemoryControls stores the texts, selections, colour,
 * repaints and messages that the shared FormRuntime writes. FakeWindow turns each test call into
 * the run time's Edit or FocusEntered call on the control behind the box. With tracing on, its
 * overrides add one trace line before passing the call to FormRuntime, and RunHandler also counts
 * how deeply Change handlers nest. ForgetRecords clears what was recorded, so a test checks only
 * what follows.
 */
#include "fake_window.h"

#include "runtime_error.h"
#include "window_description.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Each UTF-16 unit outside ASCII becomes '?', keeping one byte per unit; u"é1" gives "?1".
std::string Narrow(const Text& text) {
    std::string narrow;
    for (const char16_t unit : text) {
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return narrow;
}

}  // namespace

FakeWindow::FakeWindow(const FormDescription& description, std::u16string_view messageTitle, Tracing tracing)
    : FormRuntime(description, *this, messageTitle, kWindowsConventions) {
    tracer_.on = tracing == Tracing::On;
    for (const ControlDescription& control : description.controls) {
        texts.emplace_back(control.text);
        // The caret starts at the end of the initial text: "abc" gives {3, 3}.
        selections.push_back({control.text.size(), control.text.size()});
        // The last control that names a back colour sets the starting colour.
        if (control.backColour) {
            backColour = *control.backColour;
        }
    }
}

void FakeWindow::Focus(Box box) {
    FocusEntered(ControlOf(box));
}

bool FakeWindow::Type(Box box, Text text) {
    const std::size_t control = ControlOf(box);
    // The edit replaces the whole text, [0, size), by the Typed route, so Admit can refuse it the
    // way it refuses a typed key.
    return FormRuntime::Edit(control, EntryRoute::Typed, {0, texts[control].size(), std::move(text)});
}

void FakeWindow::Put(Box box, Text text) {
    const std::size_t control = ControlOf(box);
    FormRuntime::Edit(control, EntryRoute::Outside, {0, texts[control].size(), std::move(text)});
}

void FakeWindow::SetText(Box box, const Text& text) {
    if (tracer_.on) {
        TraceSetText(box, text);
    }
    FormRuntime::SetText(box, text);
}

// Apart, so that the write without tracing, which the benchmarks count, pays nothing for it.
void FakeWindow::TraceSetText(Box box, const Text& text) {
    // Compared before FormRuntime::SetText writes, so "unchanged" marks a write of the text
    // already shown.
    const bool differs = text != texts[ControlOf(box)];
    tracer_.lines.push_back("SetText " + NameOf(box) + " \"" + Narrow(text) + "\"" + (differs ? "" : " unchanged"));
}

void FakeWindow::SetBackColour(Colour colour) {
    if (tracer_.on) {
        char line[32];
        std::snprintf(line, sizeof line, "SetBackColour %06X", static_cast<unsigned>(colour));
        tracer_.lines.emplace_back(line);
    }
    FormRuntime::SetBackColour(colour);
}

void FakeWindow::ShowMessage(const Text& prompt) {
    if (tracer_.on) {
        tracer_.lines.push_back("ShowMessage \"" + Narrow(prompt) + "\"");
    }
    FormRuntime::ShowMessage(prompt);
}

void FakeWindow::ForgetRecords() {
    messages.clear();
    repaints.clear();
    tracer_.lines.clear();
    tracer_.deepestNesting = 0;
}

void InMemoryControls::ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                                    WriteKind /*kind*/) {
    texts[control].replace(from, to - from, text);
}

void InMemoryControls::PaintSwatch(std::size_t /*control*/, Colour colour) {
    backColour = colour;
    repaints.push_back(colour);
}

void InMemoryControls::ShowMessageBox(const Text& /*title*/, const Text& text) {
    messages.push_back(text);
    if (whileMessageOpen) {
        // The callback is cleared before it runs, so it runs once even if it shows another
        // message.
        std::exchange(whileMessageOpen, nullptr)();
    }
}

// Counts the depth of Change events nested in one another for as long as it lives.
class FakeWindow::Tracer::Nested {
public:
    explicit Nested(Tracer& tracer) : tracer_(tracer) {
        // The depth is taken before the increment: an outermost Change counts 0, and one inside
        // its SetText counts 1.
        tracer.deepestNesting = std::max(tracer.deepestNesting, tracer.depth);
        ++tracer.depth;
    }
    ~Nested() { --tracer_.depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

private:
    Tracer& tracer_;
};

void FakeWindow::RunHandler(const EventBinding& binding, Integer Index) {
    if (binding.event == BoxEvent::GotFocus) {
        if (tracer_.on) {
            tracer_.lines.push_back(std::string(NameOf(binding.array)) + "_GotFocus(" + std::to_string(Index) + ")");
        }
        // GotFocus returns before the guard is created, so only Change handlers count toward
        // nesting.
        FormRuntime::RunHandler(binding, Index);
        return;
    }
    if (tracer_.on) {
        tracer_.lines.push_back(std::string(NameOf(binding.array)) + "_Change(" + std::to_string(Index) + ") nesting " +
                                std::to_string(tracer_.depth));
    }
    const Tracer::Nested nested(tracer_);
    FormRuntime::RunHandler(binding, Index);
}

#include "fake_window.h"

#include "runtime_error.h"
#include "window_description.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::string Narrow(const Text& text) {
    std::string narrow;
    for (const char16_t unit : text) {
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return narrow;
}

}  // namespace

FakeWindow::FakeWindow(const FormDescription& description, std::u16string_view messageTitle, Tracing tracing)
    : FormRuntime(description, *this, messageTitle) {
    tracer_.on = tracing == Tracing::On;
    for (const ControlDescription& control : description.controls) {
        texts.emplace_back(control.text);
        histories.emplace_back(Text(control.text), BoxHistory::kToggle);
        selections.push_back({control.text.size(), control.text.size()});
        if (control.backColour) {
            backColour = *control.backColour;
        }
    }
}

void FakeWindow::Focus(Box box) {
    FocusEntered(ControlOf(box));
}

bool FakeWindow::Type(Box box, const Text& text) {
    const std::size_t control = ControlOf(box);
    return EditAt(control, EntryRoute::Typed, {0, texts[control].size(), text});
}

void FakeWindow::Put(Box box, const Text& text) {
    const std::size_t control = ControlOf(box);
    EditAt(control, EntryRoute::Outside, {0, texts[control].size(), text});
}

bool FakeWindow::Edit(Box box, EntryRoute route, TextEdit proposed) {
    return EditAt(ControlOf(box), route, std::move(proposed));
}

bool FakeWindow::EditAt(std::size_t control, EntryRoute route, TextEdit proposed) {
    std::optional<TextEdit> admitted = Admit(control, texts[control], route, std::move(proposed));
    if (!admitted) {
        return false;
    }
    const Selection before = selections[control];
    texts[control].replace(admitted->from, admitted->to - admitted->from, admitted->inserted);
    const std::size_t caret = admitted->from + admitted->inserted.size();
    selections[control] = {caret, caret};
    // Recorded before the run time hears of it, so that its answer joins the step.
    histories[control].Edited(route, before, texts[control], selections[control]);
    BoxEdited(control, texts[control]);
    return true;
}

void FakeWindow::StepHistory(std::size_t control, bool redo) {
    const std::optional<BoxHistory::Step> step = histories[control].Next(redo);
    if (!step || !Admit(control, texts[control], EntryRoute::History, {0, texts[control].size(), step->text})) {
        return;
    }
    histories[control].Take(redo, selections[control]);
    texts[control] = step->text;
    selections[control] = step->selection;
    BoxEdited(control, texts[control]);
}

void FakeWindow::SetText(Box box, const Text& text) {
    if (tracer_.on) {
        const bool differs = text != texts[ControlOf(box)];
        tracer_.lines.push_back("SetText " + NameOf(box) + " \"" + Narrow(text) + "\"" + (differs ? "" : " unchanged"));
    }
    FormRuntime::SetText(box, text);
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

void FakeWindow::ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                              WriteKind kind) {
    InMemoryControls::ReplaceInBox(control, from, to, text, kind);
    BoxEdited(control, texts[control]);
}

void FakeWindow::ForgetRecords() {
    messages.clear();
    repaints.clear();
    tracer_.lines.clear();
    tracer_.deepestNesting = 0;
}

void InMemoryControls::ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                                    WriteKind kind) {
    texts[control].replace(from, to - from, text);
    histories[control].Written(kind, texts[control], {from + text.size(), from + text.size()});
}

void InMemoryControls::PaintSwatch(std::size_t /*control*/, Colour colour) {
    backColour = colour;
    repaints.push_back(colour);
}

void InMemoryControls::ShowMessageBox(const Text& /*title*/, const Text& text) {
    messages.push_back(text);
    if (whileMessageOpen) {
        std::exchange(whileMessageOpen, nullptr)();
    }
}

// Counts the depth of Change events nested in one another for as long as it lives.
class FakeWindow::Tracer::Nested {
public:
    explicit Nested(Tracer& tracer) : tracer_(tracer) {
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

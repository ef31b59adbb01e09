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

FakeWindow::FakeWindow(const FormDescription& description, Tracing tracing)
    : description_(description), runtime_(description, native_, u"Brenlo") {
    tracer_.on = tracing == Tracing::On;
    for (const ControlDescription& control : description.controls) {
        native_.texts.emplace_back(control.text);
        native_.selections.push_back({control.text.size(), control.text.size()});
        if (control.backColour) {
            native_.backColour = *control.backColour;
        }
    }
}

void FakeWindow::Bind(FormHandlers& handlers) {
    tracer_.code = &handlers;
    runtime_.Bind(tracer_);
}

void FakeWindow::Focus(Box box) {
    runtime_.FocusEntered(runtime_.ControlOf(box));
}

bool FakeWindow::Type(Box box, const Text& text) {
    const std::size_t control = runtime_.ControlOf(box);
    const int maxLength = description_.controls[control].maxLength;
    if (maxLength > 0 && text.size() > static_cast<std::size_t>(maxLength)) {
        return false;
    }
    Put(box, text);
    return true;
}

void FakeWindow::Put(Box box, const Text& text) {
    const std::size_t control = runtime_.ControlOf(box);
    native_.texts[control] = text;
    native_.selections[control] = {text.size(), text.size()};
    runtime_.BoxChanged(control);
}

Text FakeWindow::GetText(Box box) {
    return runtime_.GetText(box);
}

void FakeWindow::SetText(Box box, const Text& text) {
    if (tracer_.on) {
        const bool differs = text != native_.texts[runtime_.ControlOf(box)];
        Record("SetText " + NameOf(box) + " \"" + Narrow(text) + "\"" + (differs ? "" : " unchanged"));
    }
    runtime_.SetText(box, text);
}

void FakeWindow::SetBackColour(Colour colour) {
    if (tracer_.on) {
        char line[32];
        std::snprintf(line, sizeof line, "SetBackColour %06X", static_cast<unsigned>(colour));
        Record(line);
    }
    runtime_.SetBackColour(colour);
}

void FakeWindow::ShowMessage(const Text& prompt) {
    if (tracer_.on) {
        Record("ShowMessage \"" + Narrow(prompt) + "\"");
    }
    runtime_.ShowMessage(prompt);
}

const Text& FakeWindow::TextOf(Box box) const {
    return native_.texts[runtime_.ControlOf(box)];
}

void FakeWindow::ForgetRecords() {
    native_.messages.clear();
    native_.repaints.clear();
    tracer_.lines.clear();
    tracer_.deepestNesting = 0;
}

void FakeWindow::Native::ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                                      bool /*joinsUserEdit*/) {
    texts[control].replace(from, to - from, text);
}

void FakeWindow::Native::PaintSwatch(std::size_t /*control*/, Colour colour) {
    backColour = colour;
    repaints.push_back(colour);
}

void FakeWindow::Native::ShowMessageBox(const Text& /*title*/, const Text& text) {
    messages.push_back(text);
}

void FakeWindow::Tracer::Record(std::string line) {
    lines.push_back(std::move(line));
}

void FakeWindow::Tracer::Change(const char* array, Integer Index, void (FormHandlers::*handler)(Integer)) {
    if (on) {
        Record(std::string(array) + "_Change(" + std::to_string(Index) + ") nesting " + std::to_string(depth));
    }
    deepestNesting = std::max(deepestNesting, depth);
    ++depth;
    struct Restore {
        int& depth;
        ~Restore() { --depth; }
    } restore{depth};
    (code->*handler)(Index);
}

void FakeWindow::Tracer::txtd_Change(Integer Index) {
    Change("txtd", Index, &FormHandlers::txtd_Change);
}

void FakeWindow::Tracer::txtH_Change(Integer Index) {
    Change("txtH", Index, &FormHandlers::txtH_Change);
}

void FakeWindow::Tracer::txtd_GotFocus(Integer Index) {
    if (on) {
        Record("txtd_GotFocus(" + std::to_string(Index) + ")");
    }
    code->txtd_GotFocus(Index);
}

void FakeWindow::Tracer::txtH_GotFocus(Integer Index) {
    if (on) {
        Record("txtH_GotFocus(" + std::to_string(Index) + ")");
    }
    code->txtH_GotFocus(Index);
}

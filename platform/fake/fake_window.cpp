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

std::string NameOf(Box box) {
    return std::string(box.array == BoxArray::txtd ? "txtd" : "txtH") + "(" + std::to_string(box.Index) + ")";
}

FakeWindow::FakeWindow(const FormDescription& description, Tracing tracing)
    : description_(description), tracing_(tracing == Tracing::On) {
    for (const ControlDescription& control : description.controls) {
        if (BoxArrayNamed(control.name) && control.index) {
            members_ = std::max(members_, static_cast<std::size_t>(*control.index) + 1);
        }
    }
    boxes_.resize(2 * members_);
    for (const ControlDescription& control : description.controls) {
        if (const auto array = BoxArrayNamed(control.name); array && control.index) {
            boxes_[static_cast<std::size_t>(*array) * members_ + static_cast<std::size_t>(*control.index)] = {
                Text(control.text), control.maxLength, true};
        } else if (control.backColour) {
            backColour_ = *control.backColour;
        }
    }
}

void FakeWindow::Focus(Box box) {
    StateOf(box);
    Raise(box, BoxEvent::GotFocus);
}

bool FakeWindow::Type(Box box, const Text& text) {
    BoxState& state = StateOf(box);
    if (state.maxLength > 0 && text.size() > static_cast<std::size_t>(state.maxLength)) {
        return false;
    }
    if (text != state.text) {
        state.text = text;
        Raise(box, BoxEvent::Change);
    }
    return true;
}

Text FakeWindow::GetText(Box box) {
    return StateOf(box).text;
}

void FakeWindow::SetText(Box box, const Text& text) {
    BoxState& state = StateOf(box);
    const bool differs = text != state.text;
    if (tracing_) {
        Record("SetText " + NameOf(box) + " \"" + Narrow(text) + "\"" + (differs ? "" : " unchanged"));
    }
    if (differs) {
        state.text = text;
        Raise(box, BoxEvent::Change);
    }
}

void FakeWindow::SetBackColour(Colour colour) {
    if (tracing_) {
        char line[32];
        std::snprintf(line, sizeof line, "SetBackColour %06X", static_cast<unsigned>(colour));
        Record(line);
    }
    backColour_ = colour;
    repaints_.push_back(colour);
}

void FakeWindow::ShowMessage(const Text& prompt) {
    if (tracing_) {
        Record("ShowMessage \"" + Narrow(prompt) + "\"");
    }
    messages_.push_back(prompt);
}

const Text& FakeWindow::TextOf(Box box) const {
    return const_cast<FakeWindow*>(this)->StateOf(box).text;
}

void FakeWindow::ForgetRecords() {
    messages_.clear();
    repaints_.clear();
    trace_.clear();
    deepestNesting_ = 0;
}

FakeWindow::BoxState& FakeWindow::StateOf(Box box) {
    const auto index = static_cast<std::size_t>(box.Index);  // a negative Index wraps past the end
    if (index >= members_ || !boxes_[static_cast<std::size_t>(box.array) * members_ + index].exists) {
        throw RuntimeError(RuntimeError::NoSuchControl, "Control array element " + NameOf(box) + " doesn't exist");
    }
    return boxes_[static_cast<std::size_t>(box.array) * members_ + index];
}

void FakeWindow::Raise(Box box, BoxEvent event) {
    if (handlers_ == nullptr) {
        return;
    }
    const int nesting = changeDepth_;
    if (tracing_) {
        const std::string name = NameOf(box);
        const std::string eventName = event == BoxEvent::Change ? "_Change" : "_GotFocus";
        Record(name.substr(0, 4) + eventName + name.substr(4) +
               (event == BoxEvent::Change ? " nesting " + std::to_string(nesting) : ""));
    }
    if (event == BoxEvent::GotFocus) {
        RaiseEvent(description_, *handlers_, box, event);
        return;
    }
    deepestNesting_ = std::max(deepestNesting_, nesting);
    ++changeDepth_;
    struct DepthRestore {
        int& depth;
        ~DepthRestore() { --depth; }
    } restore{changeDepth_};
    RaiseEvent(description_, *handlers_, box, event);
}

void FakeWindow::Record(std::string line) {
    trace_.push_back(std::move(line));
}

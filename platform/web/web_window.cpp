#include "web_window.h"

#include "dom_calls.h"
#include "page_text.h"
#include "window_description.h"

#include <algorithm>
#include <array>

namespace {

int PageIndex(std::u16string_view text, std::size_t unit) {
    return static_cast<int>(PagePosition(text, unit));
}

}  // namespace

WebWindow::WebWindow(const FormDescription& description, const FormCodeFactory& createFormCode,
                     std::u16string_view messageTitle)
    : runtime_(description, *this, messageTitle), boxes_(description.controls.size()) {
    brenlo_dom_attach(static_cast<int>(description.controls.size()));
    for (std::size_t control = 0; control < description.controls.size(); ++control) {
        const ControlDescription& entry = description.controls[control];
        if (entry.kind == ControlClass::TextBox) {
            boxes_[control] =
                BoxState{Text(entry.text), BoxHistory(Text(entry.text)), {entry.maxLength, entry.multiLine}};
        }
    }
    for (const std::size_t control : runtime_.TabOrder()) {
        if (description.controls[control].kind != ControlClass::Label) {
            tabStops_.push_back(control);
        }
    }
    formCode_ = createFormCode(runtime_);
    runtime_.Bind(*formCode_);
    if (const std::optional<std::size_t> first = runtime_.FirstFocus()) {
        FocusControl(*first);
    }
    brenlo_dom_ready();
}

void WebWindow::Edit(std::size_t control, EntryRoute route, TextEdit proposed) {
    BoxState& box = *boxes_[control];
    const std::optional<TextEdit> admitted = Admit(box.rules, box.text, route, std::move(proposed));
    if (!admitted) {
        return;
    }
    Apply(control, *admitted);
    const std::size_t caret = admitted->from + admitted->inserted.size();
    SelectInBox(control, {caret, caret});
    box.history.Record(box.text, {caret, caret});
    runtime_.BoxEdited(control, box.text);
}

void WebWindow::BrowserEdit(std::size_t control, EntryRoute route, std::u16string_view pageText) {
    BoxState& box = *boxes_[control];
    const Text page = PageTextOf(box.text);
    brenlo_dom_replace(static_cast<int>(control), 0, static_cast<int>(pageText.size()), page.data(), page.size());
    Edit(control, route, DifferenceOf(box.text, TextOfPage(pageText)));
}

void WebWindow::StepHistory(std::size_t control, bool redo) {
    BoxState& box = *boxes_[control];
    const std::optional<BoxHistory::Step> step = redo ? box.history.Redo() : box.history.Undo();
    if (!step) {
        return;
    }
    const std::optional<TextEdit> admitted =
        Admit(box.rules, box.text, EntryRoute::History, {0, box.text.size(), step->text});
    if (!admitted) {
        redo ? box.history.Undo() : box.history.Redo();  // the step stays to be taken
        return;
    }
    Apply(control, *admitted);
    SelectInBox(control, step->selection);
    runtime_.BoxEdited(control, box.text);
}

void WebWindow::Apply(std::size_t control, const TextEdit& edit) {
    BoxState& box = *boxes_[control];
    const Text page = PageTextOf(edit.inserted);
    brenlo_dom_replace(static_cast<int>(control), PageIndex(box.text, edit.from), PageIndex(box.text, edit.to),
                       page.data(), page.size());
    box.text.replace(edit.from, edit.to - edit.from, edit.inserted);
}

void WebWindow::MoveFocus(bool forward) {
    if (tabStops_.empty()) {
        return;
    }
    const auto at = std::find(tabStops_.begin(), tabStops_.end(), focus_.value_or(tabStops_.front()));
    const auto index = static_cast<std::size_t>(at - tabStops_.begin());
    const std::size_t count = tabStops_.size();
    FocusControl(tabStops_[forward ? (index + 1) % count : (index + count - 1) % count]);
}

void WebWindow::FocusEntered(std::size_t control) {
    focus_ = control;
    runtime_.FocusEntered(control);
}

void WebWindow::ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                             bool joinsUserEdit) {
    BoxState& box = *boxes_[control];
    const Text page = PageTextOf(text);
    brenlo_dom_replace(static_cast<int>(control), PageIndex(box.text, from), PageIndex(box.text, to), page.data(),
                       page.size());
    box.text.replace(from, to - from, text);
    const Selection caret{from + text.size(), from + text.size()};
    joinsUserEdit ? box.history.Amend(box.text, caret) : box.history.Restart(box.text, caret);
}

Selection WebWindow::BoxSelection(std::size_t control) {
    std::array<int, 3> startEndBackward{};
    brenlo_dom_selection(static_cast<int>(control), startEndBackward.data());
    const std::u16string_view text = boxes_[control]->text;
    const std::size_t start = UnitPosition(text, static_cast<std::size_t>(startEndBackward[0]));
    const std::size_t end = UnitPosition(text, static_cast<std::size_t>(startEndBackward[1]));
    return startEndBackward[2] != 0 ? Selection{end, start} : Selection{start, end};
}

void WebWindow::SelectInBox(std::size_t control, Selection selection) {
    const std::u16string_view text = boxes_[control]->text;
    const bool backward = selection.position < selection.anchor;
    brenlo_dom_select(static_cast<int>(control), PageIndex(text, std::min(selection.anchor, selection.position)),
                      PageIndex(text, std::max(selection.anchor, selection.position)), backward);
}

void WebWindow::PaintSwatch(std::size_t control, Colour colour) {
    brenlo_dom_paint(static_cast<int>(control), static_cast<int>(colour & 0xFFU),
                     static_cast<int>((colour >> 8U) & 0xFFU), static_cast<int>((colour >> 16U) & 0xFFU));
}

void WebWindow::ShowMessageBox(const Text& title, const Text& text) {
    brenlo_dom_message(title.data(), title.size(), text.data(), text.size());
}

void WebWindow::FocusControl(std::size_t control) {
    focus_ = control;
    brenlo_dom_focus(static_cast<int>(control));
    runtime_.FocusEntered(control);
}

void WebWindow::EndProgram(int exitCode) {
    brenlo_dom_end(exitCode);
}

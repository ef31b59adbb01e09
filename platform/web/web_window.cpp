#include "web_window.h"

#include "dom_calls.h"
#include "native_text.h"
#include "page_markup.h"
#include "spoken_colour.h"
#include "window_description.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

int PageIndex(std::u16string_view pageText, std::size_t unit) {
    return static_cast<int>(NativeText::NativePosition(kPageText.ProgramOf(pageText), unit));
}

}  // namespace

WebWindow::WebWindow(const FormDescription& description, const FormCodeFactory& createFormCode,
                     std::u16string_view messageTitle)
    : runtime_(description, *this, messageTitle), boxes_(description.controls.size()) {
    brenlo_dom_attach(static_cast<int>(description.controls.size()));
    for (std::size_t control = 0; control < description.controls.size(); ++control) {
        const ControlDescription& entry = description.controls[control];
        descriptions_.push_back(entry.accessibleDescription);
        // The run time knows a box by its array and Index.
        if (entry.kind == ControlClass::TextBox && entry.array && entry.index) {
            boxes_[control] = BoxState{.box = {*entry.array, *entry.index},
                                       .maxLength = entry.maxLength,
                                       .history = BoxHistory(Text(entry.text), BoxHistory::kSteps)};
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

const Text& WebWindow::TextOf(std::size_t control) {
    return runtime_.GetText(boxes_[control]->box);
}

Text WebWindow::PageText(std::size_t control) {
    Text page(brenlo_dom_length(static_cast<int>(control)), u'\0');
    brenlo_dom_text(static_cast<int>(control), page.data());
    return page;
}

std::size_t WebWindow::TextBound(std::size_t control) {
    const int maxLength = boxes_[control]->maxLength;
    // Two units past the limit: Admit sees whether the last unit that fits
    // begins a pair or a CR LF, and that a typed text does not fit.
    return maxLength <= 0 ? 0 : std::max(static_cast<std::size_t>(maxLength), TextOf(control).size()) + 2;
}

void WebWindow::Edit(std::size_t control, EntryRoute route, TextEdit proposed) {
    BoxState& box = *boxes_[control];
    const std::optional<TextEdit> admitted = runtime_.Admit(control, TextOf(control), route, std::move(proposed));
    if (!admitted) {
        return;
    }
    const Selection before = BoxSelection(control);
    const Text text = Apply(control, *admitted);
    const std::size_t caret = admitted->from + admitted->inserted.size();
    SelectInBox(control, {caret, caret});
    box.history.Edited(route, before, text, {caret, caret});
    runtime_.BoxEdited(control, text);
}

void WebWindow::BrowserEdit(std::size_t control, EntryRoute route, std::u16string_view pageText) {
    const BoxState& box = *boxes_[control];
    // The browser made its edit at the selection the route began with; a
    // write that no route announced is taken as the texts' difference.
    std::size_t start = TextOf(control).size();
    std::size_t end = start;
    if (const std::optional<Selection> began = box.routeSelection) {
        start = end = std::min(began->anchor, began->position);
        if (box.deleting && box.deletingBackwards && began->anchor == began->position) {
            start = 0;
        }
    }
    PutBack(control);
    DropRoute(control);
    const TextEdit edit = DifferenceOf(TextOf(control), kPageText.ProgramOf(pageText), start, end);
    // A deletion puts nothing in: a change that does is another program's write.
    Edit(control, route == EntryRoute::Deleted && !edit.inserted.empty() ? EntryRoute::Outside : route, edit);
}

void WebWindow::PutBack(std::size_t control) {
    const int place = static_cast<int>(control);
    const Text page = PageText(control);
    const Text wanted = kPageText.NativeOf(TextOf(control));
    std::array<int, 3> startEndBackward{};
    brenlo_dom_selection(place, startEndBackward.data());
    // Only what differs is replaced, and the selection is set again after
    // it: a replacement over the caret would otherwise select what it put in.
    const TextEdit back = DifferenceOf(page, wanted);
    if (back.from != back.to || !back.inserted.empty()) {
        brenlo_dom_replace(place, static_cast<int>(back.from), static_cast<int>(back.to), back.inserted.data(),
                           back.inserted.size());
    }
    if (const std::optional<Selection> before = boxes_[control]->routeSelection) {
        SelectInBox(control, *before);
        return;
    }
    const auto clamp = [&](int at) { return std::min(at, static_cast<int>(wanted.size())); };
    brenlo_dom_select(place, clamp(startEndBackward[0]), clamp(startEndBackward[1]), startEndBackward[2]);
}

void WebWindow::DeletionAnnounced(std::size_t control, bool backwards) {
    BoxState& box = *boxes_[control];
    box.deleting = true;
    box.deletingBackwards = backwards;
    box.routeSelection = BoxSelection(control);
}

void WebWindow::CompositionStarted(std::size_t control) {
    BoxState& box = *boxes_[control];
    box.deleting = false;
    box.composing = true;
    box.routeSelection = BoxSelection(control);
}

bool WebWindow::CompositionEnded(std::size_t control) {
    return std::exchange(boxes_[control]->composing, false);
}

void WebWindow::TakeComposition(std::size_t control) {
    if (IsBox(control) && CompositionEnded(control)) {
        BrowserEdit(control, EntryRoute::Composed, PageText(control));
    }
}

void WebWindow::ForgetDeletions() {
    for (std::optional<BoxState>& box : boxes_) {
        if (box && box->deleting) {
            box->deleting = false;
            box->routeSelection.reset();
        }
    }
}

void WebWindow::DropRoute(std::size_t control) {
    BoxState& box = *boxes_[control];
    box.deleting = false;
    box.composing = false;
    box.pendingHighSurrogate = 0;
    box.routeSelection.reset();
}

std::optional<Text> WebWindow::Typed(std::size_t control, std::u16string_view data) {
    char16_t& pending = boxes_[control]->pendingHighSurrogate;
    if (data.size() != 1) {
        pending = 0;
        return Text(data);
    }
    return TypedCharacter(pending, data.front());
}

void WebWindow::StepHistory(std::size_t control, bool redo) {
    BoxState& box = *boxes_[control];
    const std::optional<BoxHistory::Step> step = box.history.Next(redo);
    if (!step) {
        return;
    }
    const std::optional<TextEdit> admitted =
        runtime_.Admit(control, TextOf(control), EntryRoute::History, {0, TextOf(control).size(), step->text});
    if (!admitted) {
        return;
    }
    box.history.Take(redo, BoxSelection(control));
    const Text text = Apply(control, *admitted);
    SelectInBox(control, step->selection);
    runtime_.BoxEdited(control, text);
}

Text WebWindow::Apply(std::size_t control, const TextEdit& edit) {
    const Text before = PageText(control);
    const Text page = kPageText.NativeOf(edit.inserted);
    const auto from = static_cast<std::size_t>(PageIndex(before, edit.from));
    const auto to = static_cast<std::size_t>(PageIndex(before, edit.to));
    brenlo_dom_replace(static_cast<int>(control), static_cast<int>(from), static_cast<int>(to), page.data(),
                       page.size());
    if (countingChanges_) {
        // Only what differs moves a place: the program rewrites a whole text.
        const std::u16string_view replaced = std::u16string_view(before).substr(from, to - from);
        const TextEdit change = DifferenceOf(replaced, page);
        if (change.from != change.to || !change.inserted.empty()) {
            changes_.push_back({control, from + change.from, from + change.to, change.inserted.size()});
        }
    }
    Text text = TextOf(control);
    return text.replace(edit.from, edit.to - edit.from, edit.inserted);
}

std::size_t WebWindow::PlaceNow(std::size_t control, std::size_t since, std::size_t place) const {
    for (std::size_t at = std::min(since, changes_.size()); at < changes_.size(); ++at) {
        const PageChange& change = changes_[at];
        if (change.control != control) {
            continue;
        }
        if (place >= change.to) {
            place = place - (change.to - change.from) + change.length;
        } else if (place > change.from) {
            place = change.from + change.length;
        }
    }
    return place;
}

void WebWindow::ChangesCounted() {
    countingChanges_ = false;
    changes_ = {};
}

void WebWindow::MoveFocus(bool forward) {
    if (tabStops_.empty()) {
        return;
    }
    if (focus_) {
        TakeComposition(*focus_);  // before the focus leaves the box, so the commit is not lost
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
                             WriteKind kind) {
    // The run time has not yet taken the new text: TextOf is the text before the write.
    BoxState& box = *boxes_[control];
    const Text written = Apply(control, {from, to, Text(text)});
    const Selection caret{from + text.size(), from + text.size()};
    box.history.Written(kind, written, caret);
}

Text WebWindow::BoxText(std::size_t control) {
    return kPageText.ProgramOf(PageText(control));
}

Selection WebWindow::BoxSelection(std::size_t control) {
    std::array<int, 3> startEndBackward{};
    brenlo_dom_selection(static_cast<int>(control), startEndBackward.data());
    const Text text = kPageText.ProgramOf(PageText(control));
    const std::size_t start = NativeText::UnitPosition(text, static_cast<std::size_t>(startEndBackward[0]));
    const std::size_t end = NativeText::UnitPosition(text, static_cast<std::size_t>(startEndBackward[1]));
    return startEndBackward[2] != 0 ? Selection{end, start} : Selection{start, end};
}

void WebWindow::SelectInBox(std::size_t control, Selection selection) {
    // Over what the element holds: the run time may not have taken a write yet.
    const Text page = PageText(control);
    const bool backward = selection.position < selection.anchor;
    brenlo_dom_select(static_cast<int>(control), PageIndex(page, std::min(selection.anchor, selection.position)),
                      PageIndex(page, std::max(selection.anchor, selection.position)), backward);
}

void WebWindow::PaintSwatch(std::size_t control, Colour colour) {
    const Text spoken = SpokenColour(colour);
    const Text described = SwatchDescription(descriptions_[control], colour);
    brenlo_dom_paint(static_cast<int>(control), static_cast<int>(colour & 0xFFU),
                     static_cast<int>((colour >> 8U) & 0xFFU), static_cast<int>((colour >> 16U) & 0xFFU), spoken.data(),
                     spoken.size(), described.data(), described.size());
}

void WebWindow::ShowMessageBox(const Text& title, const Text& text) {
    // Nothing changes while a message is open: a composition in progress ends in nothing.
    for (std::size_t control = 0; control < boxes_.size(); ++control) {
        if (IsBox(control) && (boxes_[control]->composing || boxes_[control]->deleting)) {
            PutBack(control);
            DropRoute(control);
        }
    }
    brenlo_dom_message(title.data(), title.size(), text.data(), text.size());
}

void WebWindow::CloseMessageBox() {
    // Only a close of the window closes a message from outside, and none
    // comes to a page through its window.
}

void WebWindow::FocusControl(std::size_t control) {
    focus_ = control;
    brenlo_dom_focus(static_cast<int>(control));
    runtime_.FocusEntered(control);
}

void WebWindow::EndProgram(int exitCode) {
    brenlo_dom_end(exitCode);
}

void WebWindow::CloseWindow() {
    // A page cannot close its tab: EndProgram has already shown the stop,
    // and a page's close never comes through the window.
}

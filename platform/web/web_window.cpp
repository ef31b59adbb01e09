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
    : runtime_(description, *this, messageTitle, kBrowserConventions), boxes_(description.controls.size()) {
    brenlo_dom_attach(static_cast<int>(description.controls.size()));
    for (std::size_t control = 0; control < description.controls.size(); ++control) {
        const ControlDescription& entry = description.controls[control];
        descriptions_.push_back(entry.accessibleDescription);
        // The run time knows a box by its array and Index.
        if (entry.kind == ControlClass::TextBox && entry.array && entry.index) {
            boxes_[control] = BoxState{.box = {*entry.array, *entry.index}, .maxLength = entry.maxLength};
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

Text WebWindow::PageText(std::size_t control) {
    Text page(brenlo_dom_length(static_cast<int>(control)), u'\0');
    brenlo_dom_text(static_cast<int>(control), page.data());
    return page;
}

std::size_t WebWindow::TextBound(std::size_t control) {
    const int maxLength = boxes_[control]->maxLength;
    // Two units past the limit: Admit sees whether the last unit that fits
    // begins a pair or a CR LF, and that a typed text does not fit.
    const std::size_t length = runtime_.GetText(boxes_[control]->box).size();
    return maxLength <= 0 ? 0 : std::max(static_cast<std::size_t>(maxLength), length) + 2;
}

std::optional<Text> WebWindow::Typed(std::size_t control, std::u16string_view data) {
    char16_t& pending = boxes_[control]->pendingHighSurrogate;
    if (data.size() != 1) {
        pending = 0;
        return Text(data);
    }
    return TypedCharacter(pending, data.front());
}

void WebWindow::ReconcileAll() {
    for (std::size_t control = 0; control < boxes_.size(); ++control) {
        if (IsBox(control)) {
            runtime_.Reconcile(control);
        }
    }
}

void WebWindow::ReportSelection(std::size_t control) {
    // A pre-edit's places are not the box's.
    if (IsBox(control) && !runtime_.DocumentOf(control)->IsComposing()) {
        runtime_.Select(control, BoxSelection(control));
    }
}

void WebWindow::CompositionEnded(std::size_t control, const Text& commit) {
    const BoxDocument* document = runtime_.DocumentOf(control);
    if (document == nullptr || !document->IsComposing()) {
        return;  // its commit was taken when the focus left, or it began in no box of ours
    }
    if (!commit.empty()) {
        runtime_.Compose(control, commit);
    } else {
        // The element has lost what the pre-edit stood over. Over the
        // selection that is a cancel; over other units, an input method took
        // them to put nothing in their place.
        const TextEdit selected = document->Selected({});
        const TextEdit lost = DifferenceOf(document->GetText(), BoxText(control));
        if (lost.inserted.empty() && lost.from != lost.to && (lost.from != selected.from || lost.to != selected.to)) {
            runtime_.Compose(control, {},
                             static_cast<std::ptrdiff_t>(lost.from) - static_cast<std::ptrdiff_t>(selected.from),
                             lost.to - lost.from);
        }
    }
    runtime_.Composing(control, false);
}

void WebWindow::TakeComposition(std::size_t control) {
    const BoxDocument* document = runtime_.DocumentOf(control);
    if (document == nullptr || !document->IsComposing()) {
        return;
    }
    // What the element shows in place of the selection is the pre-edit.
    const TextEdit selected = document->Selected({});
    const Text shown = BoxText(control);
    const std::size_t kept = document->GetText().size() - (selected.to - selected.from);
    if (shown.size() >= kept) {
        runtime_.Compose(control, shown.substr(selected.from, shown.size() - kept));
    }
    runtime_.Composing(control, false);
}

void WebWindow::HeldPreeditEnded(std::size_t control) {
    const Selection selection = BoxSelection(control);
    runtime_.Composing(control, false);
    runtime_.Select(control, selection);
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
        TakeComposition(*focus_);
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
                             WriteKind /*kind*/) {
    // The element keeps no undo of its own: the run time's history is the box's.
    const Text before = PageText(control);
    const Text page = kPageText.NativeOf(text);
    const auto pageFrom = static_cast<std::size_t>(PageIndex(before, from));
    const auto pageTo = static_cast<std::size_t>(PageIndex(before, to));
    brenlo_dom_replace(static_cast<int>(control), static_cast<int>(pageFrom), static_cast<int>(pageTo), page.data(),
                       page.size());
    if (countingChanges_) {
        // Only what differs moves a place: the program rewrites a whole text.
        const std::u16string_view replaced = std::u16string_view(before).substr(pageFrom, pageTo - pageFrom);
        const TextEdit change = DifferenceOf(replaced, page);
        if (change.from != change.to || !change.inserted.empty()) {
            changes_.push_back({control, pageFrom + change.from, pageFrom + change.to, change.inserted.size()});
        }
    }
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

void WebWindow::SetClipboardText(std::u16string_view text) {
    const Text page = kPageText.NativeOf(text);
    brenlo_dom_clipboard(page.data(), page.size());
}

void WebWindow::ShowMessageBox(const Text& title, const Text& text) {
    // Nothing changes while a message is open: a composition in progress
    // ends in nothing, and a write that no event announced is taken back
    // before the message closes.
    for (std::size_t control = 0; control < boxes_.size(); ++control) {
        if (IsBox(control)) {
            runtime_.Composing(control, false);
        }
    }
    messageOpen_ = true;
    brenlo_dom_message(title.data(), title.size(), text.data(), text.size());
    ReconcileAll();
    messageOpen_ = false;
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

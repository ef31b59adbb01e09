/*
 * Keeps one box's text, selection and undo history in step: Apply lays an admitted edit into the
 * text, Write replaces the whole text for the program, and TakeStep swaps in an undo or redo step.
 * Each change tells the history before the text changes, because the history keeps the text of
 * every step except the current one.
 */
#include "box_document.h"

#include <algorithm>
#include <utility>

BoxDocument::BoxDocument(Text initial, BoxHistory::Feel feel)
    : text_(std::move(initial)), selection_{text_.size(), text_.size()}, history_(feel) {}

TextEdit BoxDocument::Selected(Text inserted) const {
    return {std::min(selection_.anchor, selection_.position), std::max(selection_.anchor, selection_.position),
            std::move(inserted)};
}

void BoxDocument::Select(Selection selection) {
    selection_ = {std::min(selection.anchor, text_.size()), std::min(selection.position, text_.size())};
}

void BoxDocument::Apply(EntryRoute route, const TextEdit& admitted) {
    // The caret stands after what was put in: replacing [2, 5) with "ab" leaves it at 4.
    const std::size_t caret = admitted.from + admitted.inserted.size();
    history_.Edited(route, selection_, text_, {caret, caret});
    text_.replace(admitted.from, admitted.to - admitted.from, admitted.inserted);
    selection_ = {caret, caret};
}

void BoxDocument::Write(WriteKind kind, const Text& text, Selection selection) {
    text_ = text;
    Select(selection);
    history_.Written(kind, selection_);
}

void BoxDocument::TakeStep(bool redo) {
    std::optional<BoxHistory::Step> step = history_.Next(redo);
    if (!step) {
        return;
    }
    // Take stores the present text and selection in the step being left, so it must run before
    // text_ is overwritten.
    history_.Take(redo, text_, selection_);
    text_ = std::move(step->text);
    selection_ = step->selection;
}

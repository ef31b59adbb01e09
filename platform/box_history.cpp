#include "box_history.h"

#include <utility>

BoxHistory::BoxHistory(Feel feel) : steps_(1), feel_(feel) {}

void BoxHistory::Edited(EntryRoute route, Selection before, const Text& textBefore, Selection after) {
    // A run of keys, typing or deleting on from the caret where the last key
    // of the run left it, is one step; an edit of a selection starts one.
    const bool keyed = route == EntryRoute::Typed || route == EntryRoute::Deleted;
    const bool continues = feel_.typingJoins && keyed && run_ == route && before.anchor == before.position &&
                           before == steps_[current_].selection;
    run_ = keyed ? std::optional(route) : std::nullopt;
    if (!continues) {
        // The step being left keeps its text; the new one's is the document's.
        steps_[current_].text = textBefore;
        steps_[current_].selection = before;
        if (feel_.toggles && current_ == 1) {
            std::swap(steps_[0], steps_[1]);  // the one level back; the older step is written over
        } else {
            steps_.resize(current_ + 1);
            steps_.emplace_back();
            ++current_;
        }
    }
    steps_[current_].selection = after;
}

void BoxHistory::Written(WriteKind kind, Selection selection) {
    switch (kind) {
    case WriteKind::Answer:
        steps_[current_].selection = selection;
        break;
    case WriteKind::Own:
        steps_.resize(1);
        steps_[0].selection = selection;
        current_ = 0;
        run_.reset();
        break;
    case WriteKind::PutBack:
    case WriteKind::Edit:  // recorded as the edit it carries out (Edited)
        break;
    }
}

std::optional<BoxHistory::Step> BoxHistory::Next(bool redo) const {
    if (feel_.toggles) {
        return steps_.size() == 2 ? std::optional(steps_[1 - current_]) : std::nullopt;
    }
    if (redo) {
        return current_ + 1 < steps_.size() ? std::optional(steps_[current_ + 1]) : std::nullopt;
    }
    return current_ > 0 ? std::optional(steps_[current_ - 1]) : std::nullopt;
}

void BoxHistory::Take(bool redo, const Text& textNow, Selection now) {
    if (!Next(redo)) {
        return;
    }
    steps_[current_].text = textNow;
    steps_[current_].selection = now;
    current_ = feel_.toggles ? 1 - current_ : redo ? current_ + 1 : current_ - 1;
    run_.reset();
}

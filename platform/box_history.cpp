#include "box_history.h"

#include <utility>

BoxHistory::BoxHistory(Text initial, Feel feel) : steps_{{std::move(initial), {}}}, feel_(feel) {}

void BoxHistory::Edited(EntryRoute route, Selection before, const Text& text, Selection after) {
    const bool typed = route == EntryRoute::Typed;
    const bool continues = feel_.typingJoins && typed && typing_ && before.anchor == before.position &&
                           before == steps_[current_].selection;
    typing_ = typed;
    if (continues) {
        steps_[current_] = {text, after};
        return;
    }
    steps_[current_].selection = before;
    steps_.resize(current_ + 1);
    steps_.push_back({text, after});
    ++current_;
    if (feel_.toggles && steps_.size() > 2) {
        steps_.erase(steps_.begin());
        --current_;
    }
}

void BoxHistory::Written(WriteKind kind, const Text& text, Selection selection) {
    switch (kind) {
    case WriteKind::Answer:
        steps_[current_] = {text, selection};
        break;
    case WriteKind::Own:
        steps_.assign(1, {text, selection});
        current_ = 0;
        typing_ = false;
        break;
    case WriteKind::PutBack:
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

void BoxHistory::Take(bool redo, Selection now) {
    if (!Next(redo)) {
        return;
    }
    steps_[current_].selection = now;
    current_ = feel_.toggles ? 1 - current_ : redo ? current_ + 1 : current_ - 1;
    typing_ = false;
}

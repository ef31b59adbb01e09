/*
 * An undo list of texts with their selections, current_ indexing the step shown. Record drops any
 * redo steps past current_ before appending; Undo and Redo move current_ and return the step
 * reached, or nothing at either end.
 */
#include "box_history.h"

#include <utility>

BoxHistory::BoxHistory(Text initial) : steps_{{std::move(initial), {}}} {}

void BoxHistory::Record(const Text& text, Selection selection) {
    steps_.resize(current_ + 1);
    steps_.push_back({text, selection});
    ++current_;
}

void BoxHistory::Amend(const Text& text, Selection selection) {
    steps_[current_] = {text, selection};
}

void BoxHistory::Restart(const Text& text, Selection selection) {
    steps_.assign(1, {text, selection});
    current_ = 0;
}

std::optional<BoxHistory::Step> BoxHistory::Undo() {
    if (current_ == 0) {
        return std::nullopt;
    }
    return steps_[--current_];
}

std::optional<BoxHistory::Step> BoxHistory::Redo() {
    if (current_ + 1 >= steps_.size()) {
        return std::nullopt;
    }
    return steps_[++current_];
}

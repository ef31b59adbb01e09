#pragma once

#include "native_controls.h"
#include "types.h"

#include <cstddef>
#include <optional>
#include <vector>

// The undo and redo steps of one box, as a desktop text box keeps them: each
// user's edit is a step, the program's answer to that edit joins it, and any
// other write of the program starts the history afresh.
class BoxHistory {
public:
    struct Step {
        Text text;
        Selection selection;
    };

    explicit BoxHistory(Text initial);

    // A user's edit left `text`: a new step, and nothing left to redo.
    void Record(const Text& text, Selection selection);
    // A write that answers the step just recorded: it becomes part of it.
    void Amend(const Text& text, Selection selection);
    // A write of the program's own, on no user's edit: nothing left to undo.
    void Restart(const Text& text, Selection selection);

    // The step to show, or nothing at either end of the history.
    std::optional<Step> Undo();
    std::optional<Step> Redo();

private:
    std::vector<Step> steps_;
    std::size_t current_ = 0;
};

#pragma once

#include "admission.h"
#include "native_controls.h"
#include "types.h"

#include <cstddef>
#include <optional>
#include <vector>

// The undo and redo steps of one box, kept by one rule on every window: each
// admitted edit, the user's or another program's, is a step; the program's
// answer to that edit (the upper-case write-back) joins its step; any other
// write of the program's leaves nothing to undo; a refused edit never
// reaches the history, and a put-back leaves it as it was. How a window's
// undo feels is a parameter.
class BoxHistory {
public:
    struct Step {
        Text text;
        Selection selection;  // the selection the box had with this text
    };
    struct Feel {
        bool toggles;      // one level that toggles, as an edit control's; otherwise a list of steps
        bool typingJoins;  // typing, or deleting, on where the last key left the caret joins its step
    };
    // A list of steps in which a run of typing, or of deleting, is one, as
    // Qt's text edit and the browsers' text areas merge them.
    static constexpr Feel kSteps{false, true};
    static constexpr Feel kToggle{true, true};

    explicit BoxHistory(Feel feel);

    // An admitted edit by `route` is about to replace `textBefore`; `before`
    // is the selection that the box had before it, `after` the one it will
    // have. The text the box has now is its document's, not kept here.
    void Edited(EntryRoute route, Selection before, const Text& textBefore, Selection after);
    // The window's own write left the box with `selection`.
    void Written(WriteKind kind, Selection selection);

    // What an undo, or a redo, would bring back; nothing at the history's
    // end. Where undo toggles, redo is an undo again.
    [[nodiscard]] std::optional<Step> Next(bool redo) const;
    // Takes that step, once Admit let it in; `textNow` and `now` are the
    // box's text and selection, which a step back to them brings back.
    void Take(bool redo, const Text& textNow, Selection now);

private:
    // The current step's text is the box's document's; only the others keep theirs.
    std::vector<Step> steps_;
    std::size_t current_ = 0;
    Feel feel_;
    std::optional<EntryRoute> run_;  // the route of the run of keys that the last step is
};

#pragma once

#include "admission.h"
#include "box_history.h"
#include "native_controls.h"
#include "types.h"

#include <optional>

// One box's document: its text as the program counts it (every line break CR
// LF), its selection and its undo history. The run time owns one for each box
// and changes it only with what Admit let in or what the program wrote, so
// that it is the box's text; a control only shows it.
class BoxDocument {
public:
    BoxDocument(Text initial, BoxHistory::Feel feel);

    [[nodiscard]] const Text& GetText() const { return text_; }
    [[nodiscard]] Selection GetSelection() const { return selection_; }
    // The selection's start and end, as the range an edit over it replaces.
    [[nodiscard]] TextEdit Selected(Text inserted) const;
    // Clamped to the text: a control may report a place past its end.
    void Select(Selection selection);

    // An admitted edit by `route`: the text takes it, the caret stands after
    // what it put in, and the history records the step.
    void Apply(EntryRoute route, const TextEdit& admitted);
    // The program's write of `text`, leaving `selection`; `kind` says what it
    // does to the history.
    void Write(WriteKind kind, const Text& text, Selection selection);

    // An input method's pre-edit is open: the control may show text that is
    // not the box's.
    [[nodiscard]] bool IsComposing() const { return composing_; }
    void SetComposing(bool open) { composing_ = open; }

    // Leaves nothing to undo or redo.
    void ForgetHistory() { history_.Written(WriteKind::Own, selection_); }

    // What an undo, or a redo, would bring back.
    [[nodiscard]] std::optional<BoxHistory::Step> NextStep(bool redo) const { return history_.Next(redo); }
    // Takes that step, once Admit let it in: its text and its selection.
    void TakeStep(bool redo);

private:
    Text text_;
    Selection selection_;
    BoxHistory history_;
    bool composing_ = false;
};

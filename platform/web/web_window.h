#pragma once

#include "admission.h"
#include "box_history.h"
#include "form_runtime.h"
#include "native_controls.h"
#include "types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct FormDescription;

// The window as elements of the page, which hold it from the page's build
// (page_markup.h), taken over by the same description. Admit and the shared
// form run time keep the rules of the boxes; this window keeps each box's undo
// steps, puts every edit to Admit and carries out the answer on the elements.
// A box's text is the run time's copy, which every edit reaches, and the
// element's, with one LF for each CR LF; positions pass between the two over
// what the element holds at that moment.
class WebWindow final : public NativeControls {
public:
    using FormCodeFactory = std::function<std::unique_ptr<FormCode>(Controls&)>;

    WebWindow(const FormDescription& description, const FormCodeFactory& createFormCode,
              std::u16string_view messageTitle);

    [[nodiscard]] FormRuntime& runtime() { return runtime_; }
    [[nodiscard]] bool IsBox(std::size_t control) const { return control < boxes_.size() && boxes_[control]; }
    // The user's edit by `route`: what Admit lets in goes in, the caret after
    // it, and the run time hears the box's new text.
    void Edit(std::size_t control, EntryRoute route, TextEdit proposed);
    // The browser changed the box itself (a deletion, an input method's
    // commit): `pageText` is what the element now holds. It is put back, with
    // the selection the route began with, and the difference goes through Edit.
    void BrowserEdit(std::size_t control, EntryRoute route, std::u16string_view pageText);
    // The element shows the box's text again, undoing a change of the
    // browser's that the program does not take, with the selection that the
    // route in progress began with, or else the element's own.
    void PutBack(std::size_t control);

    // The route in progress in a box, from the browser's announcement of an
    // edit to its end, whatever that end is.
    // A deletion the browser carries out: the `input` that follows it in the
    // same task is that deletion, any other is another program's write.
    // `backwards`: it takes what is before a caret.
    void DeletionAnnounced(std::size_t control, bool backwards);
    [[nodiscard]] bool DeletionPending(std::size_t control) const { return boxes_[control]->deleting; }
    // An input method's composition: its pre-edit is only shown; it ends in
    // one Admit of what it committed, or in nothing.
    void CompositionStarted(std::size_t control);
    [[nodiscard]] bool Composing(std::size_t control) const { return boxes_[control]->composing; }
    // Ends the composition in a box; false if there was none.
    bool CompositionEnded(std::size_t control);
    // Takes what the box's open composition shows as its commit, now: before
    // the focus leaves the box or another route of its own is taken.
    void TakeComposition(std::size_t control);
    // Drops every route in progress (its edit not taken), after the task
    // that announced it, when the focus leaves, and when a message opens.
    void ForgetDeletions();
    void DropRoute(std::size_t control);
    // What the element holds now, as the page hands it over (a long text
    // bounded: page.js).
    static Text PageText(std::size_t control);
    // How many units of a text the page hands to a box at most: more than
    // its MaxLength and its text, so that Admit sees past what fits; 0 for a
    // box without a limit.
    [[nodiscard]] std::size_t TextBound(std::size_t control);
    // The box's text as the program counts it: the run time's copy.
    const Text& TextOf(std::size_t control);
    // The text a typed key brings: Firefox hands a pair's halves over one
    // keypress each, so a high half waits for its low half; nothing for a half
    // without its other half.
    std::optional<Text> Typed(std::size_t control, std::u16string_view data);
    // The places the user chose before the program was ready, carried over
    // the changes to the elements' texts since (the change count then): a
    // place at or after a change's end shifts by its change of length (text
    // put in at a place goes before it), one inside it goes to its end.
    // Changes are counted until ChangesCounted().
    [[nodiscard]] std::size_t ChangeCount() const { return changes_.size(); }
    [[nodiscard]] std::size_t PlaceNow(std::size_t control, std::size_t since, std::size_t place) const;
    void ChangesCounted();
    // Undo or redo in a box, as its own steps say and Admit allows.
    void StepHistory(std::size_t control, bool redo);
    // Tab or Shift+Tab: the next control that takes the focus, by TabIndex.
    void MoveFocus(bool forward);
    // The user put the focus in a control.
    void FocusEntered(std::size_t control);

    void ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                      WriteKind kind) override;
    Text BoxText(std::size_t control) override;
    Selection BoxSelection(std::size_t control) override;
    void SelectInBox(std::size_t control, Selection selection) override;
    // A page reads the clipboard only in a paste event, which brings its
    // text as a paste; a cut's text goes out in the cut event.
    Text ClipboardText() override { return {}; }
    void SetClipboardText(std::u16string_view /*text*/) override {}
    void PaintSwatch(std::size_t control, Colour colour) override;
    void ShowMessageBox(const Text& title, const Text& text) override;
    void FocusControl(std::size_t control) override;
    void CloseMessageBox() override;
    void EndProgram(int exitCode) override;
    void CloseWindow() override;

private:
    struct BoxState {
        Box box;  // its name to the run time
        int maxLength = 0;
        BoxHistory history;
        bool deleting = false;
        bool deletingBackwards = false;
        bool composing = false;
        char16_t pendingHighSurrogate = 0;        // the first half of a typed pair
        std::optional<Selection> routeSelection;  // where the route in progress began
    };

    // Carries out an admitted edit on the element; returns the box's text after it.
    Text Apply(std::size_t control, const TextEdit& edit);

    // A change to an element's text, in the element's units.
    struct PageChange {
        std::size_t control, from, to, length;
    };

    FormRuntime runtime_;
    std::vector<PageChange> changes_;
    bool countingChanges_ = true;
    std::vector<std::optional<BoxState>> boxes_;     // by place in the description
    std::vector<std::u16string_view> descriptions_;  // the accessible ones, by place
    std::vector<std::size_t> tabStops_;              // the run time's tab order, without the labels
    std::optional<std::size_t> focus_;
    std::unique_ptr<FormCode> formCode_;
};

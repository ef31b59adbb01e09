#pragma once

#include "admission.h"
#include "form_runtime.h"
#include "native_controls.h"
#include "types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct FormDescription;

// The window as elements of the page, which hold it from the page's build
// (page_markup.h), taken over by the same description. The shared form run
// time owns each box's text, selection and undo steps and runs every edit;
// this window translates the browser's events into its calls and carries out
// its writes on the elements. An element holds one LF for each CR LF of the
// box's text; positions pass between the two over what the element holds at
// that moment.
class WebWindow final : public NativeControls {
public:
    using FormCodeFactory = std::function<std::unique_ptr<FormCode>(Controls&)>;

    WebWindow(const FormDescription& description, const FormCodeFactory& createFormCode,
              std::u16string_view messageTitle);

    [[nodiscard]] FormRuntime& runtime() { return runtime_; }
    [[nodiscard]] bool IsBox(std::size_t control) const { return control < boxes_.size() && boxes_[control]; }
    // True while a message is open: an event then changes no box.
    [[nodiscard]] bool MessageOpen() const { return messageOpen_; }
    // How many units of a text the page hands to a box at most: more than
    // its MaxLength and its text, so that Admit sees past what fits; 0 for a
    // box without a limit.
    [[nodiscard]] std::size_t TextBound(std::size_t control);
    // The text a typed key brings: Firefox hands a pair's halves over one
    // keypress each, so a high half waits for its low half; nothing for a half
    // without its other half.
    std::optional<Text> Typed(std::size_t control, std::u16string_view data);
    // Every box whose element a script wrote without an input event, before
    // the event that comes next is taken.
    void ReconcileAll();
    // The user's selection in the element, as the run time's.
    void ReportSelection(std::size_t control);
    // An input method's composition ends with `commit` (empty: cancelled,
    // or nothing put over the units it took).
    void CompositionEnded(std::size_t control, const Text& commit);
    // Takes what the box's open pre-edit shows as its commit, now: before the
    // focus leaves the box, so that the commit is not lost.
    void TakeComposition(std::size_t control);
    // The page held a composition until its commit, and has put the box back
    // as it was before it, selection and all.
    void HeldPreeditEnded(std::size_t control);
    // The places the user chose before the program was ready, carried over
    // the changes to the elements' texts since (the change count then): a
    // place at or after a change's end shifts by its change of length (text
    // put in at a place goes before it), one inside it goes to its end.
    // Changes are counted until ChangesCounted().
    [[nodiscard]] std::size_t ChangeCount() const { return changes_.size(); }
    [[nodiscard]] std::size_t PlaceNow(std::size_t control, std::size_t since, std::size_t place) const;
    void ChangesCounted();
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
    void SetClipboardText(std::u16string_view text) override;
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
        char16_t pendingHighSurrogate = 0;  // the first half of a typed pair
    };

    // What the element holds now, as the page hands it over (a long text
    // bounded: page.js).
    static Text PageText(std::size_t control);

    // A change to an element's text, in the element's units.
    struct PageChange {
        std::size_t control, from, to, length;
    };

    FormRuntime runtime_;
    std::vector<PageChange> changes_;
    bool countingChanges_ = true;
    bool messageOpen_ = false;
    std::vector<std::optional<BoxState>> boxes_;     // by place in the description
    std::vector<std::u16string_view> descriptions_;  // the accessible ones, by place
    std::vector<std::size_t> tabStops_;              // the run time's tab order, without the labels
    std::optional<std::size_t> focus_;
    std::unique_ptr<FormCode> formCode_;
};

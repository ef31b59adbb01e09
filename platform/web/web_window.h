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
    // commit): `pageText` is what the element now holds. It is put back and
    // the difference goes through Edit.
    void BrowserEdit(std::size_t control, EntryRoute route, std::u16string_view pageText);
    // The element shows the box's text again, undoing a change of the
    // browser's that the program does not take.
    void PutBack(std::size_t control);
    // Undo or redo in a box, as its own steps say and Admit allows.
    void StepHistory(std::size_t control, bool redo);
    // Tab or Shift+Tab: the next control that takes the focus, by TabIndex.
    void MoveFocus(bool forward);
    // The user put the focus in a control.
    void FocusEntered(std::size_t control);

    void ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                      WriteKind kind) override;
    Selection BoxSelection(std::size_t control) override;
    void SelectInBox(std::size_t control, Selection selection) override;
    void PaintSwatch(std::size_t control, Colour colour) override;
    void ShowMessageBox(const Text& title, const Text& text) override;
    void FocusControl(std::size_t control) override;
    void CloseMessageBox() override;
    void EndProgram(int exitCode) override;
    void CloseWindow() override;

private:
    struct BoxState {
        Box box;  // its name to the run time
        BoxHistory history;
    };

    // The box's text as the program counts it: the run time's copy.
    const Text& TextOf(std::size_t control);
    // What the element holds now.
    static Text PageText(std::size_t control);
    // Carries out an admitted edit on the element; returns the box's text after it.
    Text Apply(std::size_t control, const TextEdit& edit);

    FormRuntime runtime_;
    std::vector<std::optional<BoxState>> boxes_;  // by place in the description
    std::vector<std::size_t> tabStops_;           // the run time's tab order, without the labels
    std::optional<std::size_t> focus_;
    std::unique_ptr<FormCode> formCode_;
};

#pragma once

#include "box_history.h"
#include "form_runtime.h"
#include "native_controls.h"
#include "types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct ControlDescription;
struct FormDescription;

// The window as elements of the page, built from its description. The shared
// form run time keeps the rules of the boxes; this window holds each box's
// text (line breaks as CR LF, where the page keeps one LF) and its undo steps,
// and carries out the run time's requests on the elements.
class WebWindow final : public NativeControls {
public:
    using FormCodeFactory = std::function<std::unique_ptr<FormHandlers>(Controls&)>;

    WebWindow(const FormDescription& description, const FormCodeFactory& createFormCode, std::u16string_view pageTitle,
              std::u16string_view messageTitle);

    [[nodiscard]] FormRuntime& runtime() { return runtime_; }
    [[nodiscard]] bool IsBox(std::size_t control) const { return control < boxes_.size() && boxes_[control]; }
    [[nodiscard]] int MaxLength(std::size_t control) const { return boxes_[control]->maxLength; }
    [[nodiscard]] bool MultiLine(std::size_t control) const { return boxes_[control]->multiLine; }

    // The user's edit, carried out for the browser: `text` replaces the units
    // [from, to), the caret follows it, and the run time hears of the change.
    void UserEdit(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text);
    // The browser changed the box itself (a deletion, an input method's
    // commit): `pageText` is what the element now holds.
    void BrowserEdit(std::size_t control, std::u16string_view pageText);
    // Undo or redo in a box, as its own steps say.
    void StepHistory(std::size_t control, bool redo);
    // Tab or Shift+Tab: the next control that takes the focus, by TabIndex.
    void MoveFocus(bool forward);
    // The user put the focus in a control.
    void FocusEntered(std::size_t control);

    std::u16string_view BoxText(std::size_t control) override;
    void ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                      bool joinsUserEdit) override;
    Selection BoxSelection(std::size_t control) override;
    void SelectInBox(std::size_t control, Selection selection) override;
    void PaintSwatch(std::size_t control, Colour colour) override;
    void ShowMessageBox(const Text& title, const Text& text) override;
    void FocusControl(std::size_t control) override;
    void EndProgram(int exitCode) override;

private:
    struct BoxState {
        Text text;
        BoxHistory history;
        int maxLength;
        bool multiLine;
    };

    void BuildControl(std::size_t control, const ControlDescription& entry);
    // Shows a text in place of the box's whole text, as an undo step does.
    void ShowStep(std::size_t control, const BoxHistory::Step& step);

    FormRuntime runtime_;
    std::vector<std::optional<BoxState>> boxes_;  // by place in the description
    std::vector<std::size_t> tabOrder_;
    std::optional<std::size_t> focus_;
    std::unique_ptr<FormHandlers> formCode_;
};

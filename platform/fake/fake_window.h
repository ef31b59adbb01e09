#pragma once

#include "admission.h"
#include "controls.h"
#include "form_runtime.h"
#include "native_controls.h"
#include "types.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct FormDescription;

// The in-memory controls: texts and selections as the run time wrote them,
// the swatch's colour and the messages shown.
class InMemoryControls : public NativeControls {
public:
    void ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                      WriteKind kind) override;
    Text BoxText(std::size_t control) override { return texts[control]; }
    bool BoxShows(std::size_t control, std::u16string_view text) override { return texts[control] == text; }
    Selection BoxSelection(std::size_t control) override { return selections[control]; }
    void SelectInBox(std::size_t control, Selection selection) override { selections[control] = selection; }
    Text ClipboardText() override { return clipboard; }
    void SetClipboardText(std::u16string_view text) override { clipboard = text; }
    void PaintSwatch(std::size_t control, Colour colour) override;
    // Runs `whileMessageOpen`, once, as what happens while the message is open.
    void ShowMessageBox(const Text& title, const Text& text) override;
    void CloseMessageBox() override { messageClosedByWindow = true; }
    void FocusControl(std::size_t /*control*/) override {}
    void EndProgram(int code) override { exitCode = code; }
    void CloseWindow() override { closed = true; }

    std::vector<Text> texts;  // by place in the description
    std::vector<Selection> selections;
    Text clipboard;
    Colour backColour = 0;
    std::vector<Text> messages;
    std::function<void()> whileMessageOpen;
    bool messageClosedByWindow = false;
    bool closed = false;
    std::vector<Colour> repaints;
    std::optional<int> exitCode;
};

// An in-memory window for tests: the boxes, swatch and messages of a window
// description behind the shared form run time, so that tests exercise the
// same rules of the boxes that the real windows follow. The user's focus
// moves and edits are calls, and it records what the window's code did.
class FakeWindow final : private InMemoryControls, public FormRuntime {
public:
    enum class Tracing : std::uint8_t { Off, On };

    FakeWindow(const FormDescription& description, std::u16string_view messageTitle, Tracing tracing = Tracing::Off);

    // The user moves the focus into a box.
    void Focus(Box box);
    // The user's edit leaves `text` in the box. Refused, with no event, when
    // the text is longer than the box's MaxLength, as a typed key is.
    bool Type(Box box, Text text);
    // Another program leaves `text` in the box: what fits goes in.
    void Put(Box box, Text text);
    // An edit by `route`, as a backend hands it to the run time. False when
    // nothing went in.
    bool Edit(Box box, EntryRoute route, TextEdit proposed) {
        return FormRuntime::Edit(ControlOf(box), route, std::move(proposed));
    }
    // The same, over the selection.
    bool EditSelection(Box box, EntryRoute route, Text inserted) {
        return FormRuntime::EditSelection(ControlOf(box), route, std::move(inserted));
    }
    bool Delete(Box box, Deletion deletion) { return FormRuntime::Delete(ControlOf(box), deletion); }
    bool Key(Box box, KeyPress press) { return FormRuntime::Key(ControlOf(box), press); }
    bool Compose(Box box, Text commit, std::ptrdiff_t replacementStart = 0, std::size_t replacementLength = 0) {
        return FormRuntime::Compose(ControlOf(box), std::move(commit), replacementStart, replacementLength);
    }
    void Composing(Box box, bool open) { FormRuntime::Composing(ControlOf(box), open); }
    // The control's text changes with no route that tells the run time, as
    // a write into an edit control's buffer does; `announced` reports it as
    // a changed text, as a notification of the control would.
    void WriteBehind(Box box, Text text, bool announced) {
        texts[ControlOf(box)] = std::move(text);
        if (announced) {
            Reconcile(ControlOf(box));
        }
    }
    // The user's undo and redo: one level that toggles, as an edit
    // control's does, so that a redo is an undo again.
    void Undo(Box box) { StepHistory(ControlOf(box), false); }
    void Redo(Box box) { StepHistory(ControlOf(box), true); }
    // Another program makes the box read-only, or writable again.
    void SetReadOnly(Box box, bool readOnly) { ReadOnlyChanged(ControlOf(box), readOnly); }
    void Select(Box box, Selection selection) { FormRuntime::Select(ControlOf(box), selection); }
    [[nodiscard]] Selection SelectionOf(Box box) const { return selections[ControlOf(box)]; }

    void SetText(Box box, const Text& text) override;
    void SetBackColour(Colour colour) override;
    void ShowMessage(const Text& prompt) override;

    [[nodiscard]] const Text& TextOf(Box box) const { return texts[ControlOf(box)]; }
    // The clipboard's text, which a test may set as another program would.
    Text& Clipboard() { return clipboard; }
    [[nodiscard]] Colour BackColour() const { return backColour; }
    [[nodiscard]] const std::vector<Text>& Messages() const { return messages; }
    [[nodiscard]] const std::vector<Colour>& Repaints() const { return repaints; }
    // Handlers run inside another handler's SetText, at the most: 0 for an
    // edit that wrote nothing back.
    [[nodiscard]] int DeepestNesting() const { return tracer_.deepestNesting; }
    // With tracing on, one line for each event raised and each control call.
    [[nodiscard]] const std::vector<std::string>& Trace() const { return tracer_.lines; }
    // Set once a run-time error has ended the program.
    [[nodiscard]] std::optional<int> ExitCode() const { return exitCode; }
    // The user or another program acts while the next message is open.
    void WhileMessageOpen(std::function<void()> act) { whileMessageOpen = std::move(act); }
    // The window asked to close; whether it may, the run time answers.
    [[nodiscard]] bool Closed() const { return closed; }
    [[nodiscard]] bool MessageClosedByWindow() const { return messageClosedByWindow; }
    void ForgetRecords();

private:
    [[gnu::noinline]] void TraceSetText(Box box, const Text& text);
    // Passes the event on to the window's code, with a trace line and the
    // depth of Change events nested in one another.
    void RunHandler(const EventBinding& binding, Integer Index) override;

    struct Tracer {
        class Nested;

        bool on = false;
        std::vector<std::string> lines;
        int depth = 0;
        int deepestNesting = 0;
    };

    Tracer tracer_;
};

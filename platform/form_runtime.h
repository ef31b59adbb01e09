#pragma once

#include "admission.h"
#include "box_document.h"
#include "box_history.h"
#include "controls.h"
#include "key_meaning.h"
#include "types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NativeControls;
class RuntimeError;
struct EventBinding;
struct FormDescription;

// How a window's boxes feel where platforms differ: its undo, its keys.
struct WindowConventions {
    BoxHistory::Feel undo;
    KeyConventions keys;
};
inline constexpr WindowConventions kQtConventions{BoxHistory::kSteps, kQtKeys};
inline constexpr WindowConventions kWindowsConventions{BoxHistory::kToggle, kWindowsKeys};
inline constexpr WindowConventions kBrowserConventions{BoxHistory::kSteps, kBrowserKeys};

// The forms run time that every backend shares: it keeps the rules of the
// boxes and delivers their events to the window's code, while the backend's
// native controls only show and edit text. Controls are named by their place
// in the window description's list, as the backend made them.
class FormRuntime : public Controls {
public:
    // The description outlives the run time: its names and event bindings
    // are used where they stand.
    FormRuntime(const FormDescription& description, NativeControls& native, std::u16string_view messageTitle,
                WindowConventions conventions = kQtConventions);
    ~FormRuntime() = default;
    FormRuntime(const FormRuntime&) = delete;
    FormRuntime& operator=(const FormRuntime&) = delete;

    void Bind(FormCode& code) { code_ = &code; }

    // The transaction of an edit by `route`, as the backend translated it:
    // Admit by the box's rules, the document takes it (its text, the caret
    // after it, the undo step), the control is written and selected, and the
    // Change follows. False when nothing went in or nothing changed.
    bool Edit(std::size_t control, EntryRoute route, TextEdit proposed);
    // The same, over the box's selection.
    bool EditSelection(std::size_t control, EntryRoute route, Text inserted);
    // A deletion by key or a cut, of the extent ProposedDeletion gives.
    bool Delete(std::size_t control, Deletion deletion);
    // A cut of the box's selection, or of the units [from, to): what Admit
    // lets go leaves the box for the clipboard. A refused cut leaves the
    // clipboard as it was.
    bool Cut(std::size_t control);
    bool Cut(std::size_t control, std::size_t from, std::size_t to);
    // An undo or a redo step of the box's history, as Admit lets it in.
    bool StepHistory(std::size_t control, bool redo);
    // Another program empties the box's undo history (EM_EMPTYUNDOBUFFER).
    void ForgetHistory(std::size_t control);
    // Whether that step would act now, for a control's menu and for a
    // program that asks (EM_CANUNDO); it changes nothing.
    [[nodiscard]] bool CanStepHistory(std::size_t control, bool redo);
    // A key in a box: true when it is one of the box's edits (carried out
    // or refused), false when the control handles it (moving, selecting,
    // copying) and the text stays.
    bool Key(std::size_t control, KeyPress press);
    // An input method's commit: over the selection, or over the units that
    // its replacement range names from the start of the selection. An empty
    // commit over a range deletes it.
    bool Compose(std::size_t control, Text commit, std::ptrdiff_t replacementStart = 0,
                 std::size_t replacementLength = 0);
    // An input method opened or closed its pre-edit. While one is open the
    // control may show it in the text; it is never the box's, and whatever
    // of it the control still shows when it closes is taken away.
    void Composing(std::size_t control, bool open);
    // A box's document as it stands, for a backend to measure what its
    // control shows against (an input method's end); none for a control
    // that is no box.
    [[nodiscard]] const BoxDocument* DocumentOf(std::size_t control) const;
    // The control's text may have changed by a route the backend did not
    // announce: what differs from the document is put to Admit as another
    // program's write (refused while a message is open), and the control is
    // put right against the document.
    void Reconcile(std::size_t control);
    // The user's selection in a box, as the backend reports it.
    void Select(std::size_t control, Selection selection);

    // The backend reports that a control took the focus. GotFocus runs only
    // when the focus came from another control, not when it merely came back
    // (the window reactivated, a message closed).
    void FocusEntered(std::size_t control);
    // The backend reports that another program made a box read-only, or
    // writable again, on its control: Admit answers by it from now on.
    void ReadOnlyChanged(std::size_t control, bool readOnly) { rules_.at(control).readOnly = readOnly; }

    // The backend reports a request to close the window. True: it may close
    // now. While a handler runs or a message is open, the close waits: the
    // message is closed, and the window closes once the handler returned.
    bool CloseRequested();

    // The place of a box in the description; a run-time error if there is none.
    [[nodiscard]] std::size_t ControlOf(Box box) const;
    // The name the description gives the array's boxes; empty for an array
    // it has no box of.
    [[nodiscard]] std::string_view NameOf(BoxArray array) const;
    // A box as the program names it, the array's name then "(Index)", whether
    // the box exists or not.
    [[nodiscard]] std::string NameOf(Box box) const;
    // Every control's place in TabIndex order, which Tab follows; labels are
    // in it but take no focus.
    [[nodiscard]] const std::vector<std::size_t>& TabOrder() const { return tabOrder_; }
    // Where the focus starts: the first control in tab order that takes it.
    [[nodiscard]] std::optional<std::size_t> FirstFocus() const { return firstFocus_; }
    // The control that had the focus last, for the backend to give it back.
    [[nodiscard]] std::optional<std::size_t> LastFocus() const { return lastFocus_; }
    // The title of every message box.
    [[nodiscard]] const Text& MessageTitle() const { return messageTitle_; }
    // True once a run-time error has stopped the window's code.
    [[nodiscard]] bool HasStopped() const { return stopped_; }

    const Text& GetText(Box box) override;
    void SetText(Box box, const Text& text) override;
    void SetBackColour(Colour colour) override;
    void ShowMessage(const Text& prompt) override;

protected:
    // Where every event reaches the window's code.
    virtual void RunHandler(const EventBinding& binding, Integer Index);

private:
    struct BoxSlot {
        std::size_t control;
        Box box;
        BoxDocument document;  // the one copy of the box's text outside the widget
        // The bindings of the box's events in the description, if any.
        const EventBinding* onChange = nullptr;
        const EventBinding* onGotFocus = nullptr;
    };

    // What of a proposed edit of a box's `text` goes in, by the box's rules
    // in the description: nothing while a message is open (nothing else
    // changes then) or once the code has stopped. Every edit asks here.
    [[nodiscard]] std::optional<TextEdit> Admit(std::size_t control, std::u16string_view text, EntryRoute route,
                                                TextEdit proposed) const;
    BoxSlot& SlotOf(Box box);
    [[nodiscard]] const BoxSlot& SlotOf(Box box) const;
    [[noreturn]] void ThrowNoSuchBox(Box box) const;
    BoxSlot* SlotAt(std::size_t control);
    // The box's slot once its control's text agrees with its document: an
    // edit is measured against the document, never against a text that the
    // control took unannounced.
    BoxSlot* Settled(std::size_t control);
    void Reconcile(BoxSlot& slot);
    void Raise(const BoxSlot& slot, BoxEvent event);
    // The control shows an edit that the document has taken.
    void Show(const BoxSlot& slot, const TextEdit& edit);
    // The control shows the document's text again, whatever it holds.
    void PutRight(const BoxSlot& slot);
    // The document takes an edit that Admit let in, the control shows it and
    // the Change follows. False when it changes nothing.
    bool Take(BoxSlot& slot, EntryRoute route, const TextEdit& admitted);
    // The Change of a box whose text changed by its user or another program.
    void Changed(const BoxSlot& slot);
    // An event from outside: a run-time error out of the code stops it here.
    void Deliver(const BoxSlot& slot, BoxEvent event);
    void Stop(const Text& report);
    // The box that holds the focus leads its row again, after an edit of
    // another box led it.
    void LeadFromFocus();
    void CloseIfIdle();

    NativeControls& native_;
    KeyConventions keys_;
    Text messageTitle_;
    std::vector<BoxSlot> boxes_;
    std::vector<BoxRules> rules_;  // by place in the description
    // Each box's slot, by array then Index and by place in the description,
    // for the look-ups that every call and every event makes.
    std::vector<std::optional<std::size_t>> slotOfBox_;
    std::vector<std::optional<std::size_t>> slotOfControl_;
    std::vector<std::string_view> arrayNames_;  // by array
    std::size_t members_ = 0;                   // per array: the highest Index plus one
    std::optional<std::size_t> swatch_;
    std::vector<std::size_t> tabOrder_;
    std::optional<std::size_t> firstFocus_;
    FormCode* code_ = nullptr;
    std::optional<std::size_t> lastFocus_;
    std::optional<std::size_t> leadingBox_;  // the box whose GotFocus ran last
    std::optional<std::size_t> writing_;     // the box that SetText is writing
    std::optional<std::size_t> editing_;     // the box whose user edit is being delivered
    bool stopped_ = false;
    int running_ = 0;  // handlers running, one in another
    bool messageOpen_ = false;
    bool closeWaiting_ = false;
};

// "Run-time error '340':\n\n" and the error's text.
Text RuntimeErrorReport(const RuntimeError& error);
// Called from a catch block: the report of the error being handled, whatever
// was thrown. Every backend reports an error that ends the program with it.
Text CaughtErrorReport() noexcept;
// The exit code of a program that a run-time error ended.
inline constexpr int kRuntimeErrorExitCode = 1;

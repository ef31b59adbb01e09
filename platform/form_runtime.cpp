#include "form_runtime.h"

#include "admission.h"
#include "native_controls.h"
#include "runtime_error.h"
#include "window_description.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace {

Text Widened(std::string_view ascii) {
    return Text(ascii.begin(), ascii.end());
}

// Restores an optional to its value before a scope.
class ScopedValue {
public:
    ScopedValue(std::optional<std::size_t>& slot, std::size_t value) : slot_(slot), saved_(slot) { slot_ = value; }
    ~ScopedValue() { slot_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    std::optional<std::size_t>& slot_;
    std::optional<std::size_t> saved_;
};

// Sets a flag for as long as it lives, such as while a message is open.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

Text RuntimeErrorReport(const RuntimeError& error) {
    return u"Run-time error '" + Widened(std::to_string(error.number())) + u"':\n\n" + Widened(error.what());
}

Text CaughtErrorReport() noexcept {
    try {
        throw;
    } catch (const RuntimeError& error) {
        return RuntimeErrorReport(error);
    } catch (const std::exception& error) {
        return Widened(error.what());
    } catch (...) {
        return u"Unexpected error";
    }
}

FormRuntime::FormRuntime(const FormDescription& description, NativeControls& native, std::u16string_view messageTitle,
                         WindowConventions conventions)
    : native_(native), keys_(conventions.keys), messageTitle_(messageTitle) {
    for (std::size_t control = 0; control < description.controls.size(); ++control) {
        const ControlDescription& entry = description.controls[control];
        rules_.push_back({entry.maxLength, entry.multiLine});
        if (entry.array && entry.index) {
            boxes_.push_back({control, {*entry.array, *entry.index}, BoxDocument(Text(entry.text), conventions.undo)});
        } else if (entry.kind == ControlClass::PictureBox && !swatch_) {
            swatch_ = control;
        }
    }
    for (BoxSlot& slot : boxes_) {
        members_ = std::max(members_, static_cast<std::size_t>(slot.box.Index) + 1);
        const auto array = static_cast<std::size_t>(slot.box.array);
        arrayNames_.resize(std::max(arrayNames_.size(), array + 1));
        arrayNames_[array] = description.controls[slot.control].name;
        for (const EventBinding& binding : description.events) {
            if (binding.array == slot.box.array) {
                (binding.event == BoxEvent::Change ? slot.onChange : slot.onGotFocus) = &binding;
            }
        }
    }
    tabOrder_.resize(description.controls.size());
    for (std::size_t place = 0; place < tabOrder_.size(); ++place) {
        tabOrder_[place] = place;
    }
    // Iterator forms: Emscripten's libc++ has no ranges algorithms.
    std::stable_sort(tabOrder_.begin(), tabOrder_.end(), [&](std::size_t a, std::size_t b) {
        return description.controls[a].tabIndex < description.controls[b].tabIndex;
    });
    const auto first = std::find_if(tabOrder_.begin(), tabOrder_.end(), [&](std::size_t place) {
        return description.controls[place].kind != ControlClass::Label;
    });
    if (first != tabOrder_.end()) {
        firstFocus_ = *first;
    }
    slotOfBox_.resize(arrayNames_.size() * members_);
    slotOfControl_.resize(description.controls.size());
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Box box = boxes_[i].box;
        slotOfBox_[static_cast<std::size_t>(box.array) * members_ + static_cast<std::size_t>(box.Index)] = i;
        slotOfControl_[boxes_[i].control] = i;
    }
}

std::optional<TextEdit> FormRuntime::Admit(std::size_t control, std::u16string_view text, EntryRoute route,
                                           TextEdit proposed) const {
    if (messageOpen_ || stopped_) {
        return std::nullopt;
    }
    return ::Admit(rules_[control], text, route, std::move(proposed));
}

bool FormRuntime::Edit(std::size_t control, EntryRoute route, TextEdit proposed) {
    BoxSlot* slot = Settled(control);
    if (slot == nullptr) {
        return false;
    }
    const std::optional<TextEdit> admitted = Admit(control, slot->document.GetText(), route, std::move(proposed));
    return admitted && Take(*slot, route, *admitted);
}

bool FormRuntime::Take(BoxSlot& slot, EntryRoute route, const TextEdit& admitted) {
    BoxDocument& document = slot.document;
    if (std::u16string_view(document.GetText()).substr(admitted.from, admitted.to - admitted.from) ==
        admitted.inserted) {
        return false;  // a write of what stands there changes nothing
    }
    // Recorded before the code hears of it, so that its answer joins the step.
    document.Apply(route, admitted);
    Show(slot, admitted);
    Changed(slot);
    return true;
}

bool FormRuntime::EditSelection(std::size_t control, EntryRoute route, Text inserted) {
    const BoxSlot* slot = Settled(control);
    return slot != nullptr && Edit(control, route, slot->document.Selected(std::move(inserted)));
}

bool FormRuntime::Delete(std::size_t control, Deletion deletion) {
    const BoxSlot* slot = Settled(control);
    if (slot == nullptr) {
        return false;
    }
    const TextEdit selected = slot->document.Selected({});
    return Edit(control, EntryRoute::Deleted,
                ProposedDeletion(slot->document.GetText(), selected.from, selected.to, deletion));
}

bool FormRuntime::Cut(std::size_t control) {
    const BoxSlot* slot = Settled(control);
    if (slot == nullptr) {
        return false;
    }
    const TextEdit selected = slot->document.Selected({});
    return Cut(control, selected.from, selected.to);
}

bool FormRuntime::Cut(std::size_t control, std::size_t from, std::size_t to) {
    BoxSlot* slot = Settled(control);
    if (slot == nullptr) {
        return false;
    }
    const Text& text = slot->document.GetText();
    const std::optional<TextEdit> admitted = Admit(control, text, EntryRoute::Deleted, {from, to, {}});
    if (!admitted || admitted->from == admitted->to) {
        return false;
    }
    native_.SetClipboardText(std::u16string_view(text).substr(admitted->from, admitted->to - admitted->from));
    return Take(*slot, EntryRoute::Deleted, *admitted);
}

bool FormRuntime::Key(std::size_t control, KeyPress press) {
    const KeyMeaning meaning = MeaningOf(press, keys_);
    switch (meaning.action) {
    case KeyAction::None:
        return false;
    case KeyAction::Undo:
    case KeyAction::Redo:
        StepHistory(control, meaning.action == KeyAction::Redo);
        break;
    case KeyAction::Cut:
        Cut(control);
        break;
    case KeyAction::Paste:
        EditSelection(control, EntryRoute::Pasted, native_.ClipboardText());
        break;
    case KeyAction::Delete:
        Delete(control, meaning.deletion);
        break;
    case KeyAction::LineBreak:
        EditSelection(control, EntryRoute::Typed, u"\r\n");
        break;
    }
    return true;
}

bool FormRuntime::Compose(std::size_t control, Text commit, std::ptrdiff_t replacementStart,
                          std::size_t replacementLength) {
    const BoxSlot* slot = Settled(control);
    if (slot == nullptr) {
        return false;
    }
    if (replacementStart == 0 && replacementLength == 0) {
        return EditSelection(control, EntryRoute::Composed, std::move(commit));
    }
    // A range before the text, or past any text's end, is left outside it for
    // Admit to refuse.
    // Measured without overflow: an input method is another process.
    const std::size_t start = slot->document.Selected({}).from;
    const std::size_t distance = replacementStart < 0 ? static_cast<std::size_t>(-(replacementStart + 1)) + 1
                                                      : static_cast<std::size_t>(replacementStart);
    const bool outside = replacementStart < 0 ? distance > start : distance > SIZE_MAX - start;
    const std::size_t from = outside ? SIZE_MAX : replacementStart < 0 ? start - distance : start + distance;
    const std::size_t to = replacementLength > SIZE_MAX - from ? SIZE_MAX : from + replacementLength;
    const EntryRoute route = commit.empty() ? EntryRoute::Deleted : EntryRoute::Composed;
    return Edit(control, route, {from, to, std::move(commit)});
}

void FormRuntime::Composing(std::size_t control, bool open) {
    BoxSlot* slot = SlotAt(control);
    if (slot == nullptr || slot->document.IsComposing() == open) {
        return;
    }
    slot->document.SetComposing(open);
    if (!open) {
        PutRight(*slot);
    }
}

const BoxDocument* FormRuntime::DocumentOf(std::size_t control) const {
    return control < slotOfControl_.size() && slotOfControl_[control] ? &boxes_[*slotOfControl_[control]].document
                                                                      : nullptr;
}

void FormRuntime::Reconcile(std::size_t control) {
    if (BoxSlot* slot = SlotAt(control)) {
        Reconcile(*slot);
    }
}

void FormRuntime::Reconcile(BoxSlot& slot) {
    const std::size_t control = slot.control;
    if (writing_ == control || slot.document.IsComposing() || native_.BoxShows(control, slot.document.GetText())) {
        return;
    }
    const Text& text = slot.document.GetText();
    const Text shown = native_.BoxText(control);
    // Measured against the document, never against what the control was
    // made to hold: a write behind the box's back is no base for the next.
    const std::optional<TextEdit> admitted = Admit(control, text, EntryRoute::Outside, DifferenceOf(text, shown));
    if (!admitted ||
        std::u16string_view(text).substr(admitted->from, admitted->to - admitted->from) == admitted->inserted) {
        PutRight(slot);
        return;
    }
    slot.document.Apply(EntryRoute::Outside, *admitted);
    PutRight(slot);
    Changed(slot);
}

void FormRuntime::PutRight(const BoxSlot& slot) {
    const Text shown = native_.BoxText(slot.control);
    if (shown != slot.document.GetText()) {
        const TextEdit back = DifferenceOf(shown, slot.document.GetText());
        const ScopedValue writing(writing_, slot.control);
        native_.ReplaceInBox(slot.control, back.from, back.to, back.inserted, WriteKind::PutBack);
    }
    native_.SelectInBox(slot.control, slot.document.GetSelection());
}

bool FormRuntime::StepHistory(std::size_t control, bool redo) {
    BoxSlot* slot = Settled(control);
    if (slot == nullptr) {
        return false;
    }
    BoxDocument& document = slot->document;
    const std::optional<BoxHistory::Step> step = document.NextStep(redo);
    const Text& text = document.GetText();
    if (!step || !Admit(control, text, EntryRoute::History, {0, text.size(), step->text})) {
        return false;
    }
    const TextEdit edit = DifferenceOf(text, step->text);
    document.TakeStep(redo);
    Show(*slot, edit);
    Changed(*slot);
    return true;
}

void FormRuntime::ForgetHistory(std::size_t control) {
    if (BoxSlot* slot = SlotAt(control)) {
        slot->document.ForgetHistory();
    }
}

bool FormRuntime::CanStepHistory(std::size_t control, bool redo) {
    const BoxSlot* slot = SlotAt(control);
    if (slot == nullptr) {
        return false;
    }
    const std::optional<BoxHistory::Step> step = slot->document.NextStep(redo);
    const Text& text = slot->document.GetText();
    return step && Admit(control, text, EntryRoute::History, {0, text.size(), step->text});
}

void FormRuntime::Select(std::size_t control, Selection selection) {
    if (BoxSlot* slot = SlotAt(control)) {
        slot->document.Select(selection);
        native_.SelectInBox(control, slot->document.GetSelection());
    }
}

void FormRuntime::Show(const BoxSlot& slot, const TextEdit& edit) {
    if (slot.document.IsComposing()) {
        PutRight(slot);  // the control may show a pre-edit: the edit's places are not its
        return;
    }
    {
        const ScopedValue writing(writing_, slot.control);
        native_.ReplaceInBox(slot.control, edit.from, edit.to, edit.inserted, WriteKind::Edit);
    }
    native_.SelectInBox(slot.control, slot.document.GetSelection());
}

void FormRuntime::Changed(const BoxSlot& slot) {
    if (stopped_) {
        return;
    }
    const ScopedValue editing(editing_, slot.control);
    if (lastFocus_ == slot.control) {
        Deliver(slot, BoxEvent::Change);
        return;
    }
    // Another program's or an assistive tool's write: its column leads for
    // this edit, so the row follows it whichever column the user is in.
    Deliver(slot, BoxEvent::GotFocus);
    Deliver(slot, BoxEvent::Change);
    LeadFromFocus();
}

void FormRuntime::LeadFromFocus() {
    if (const BoxSlot* leading = leadingBox_ ? SlotAt(*leadingBox_) : nullptr) {
        Deliver(*leading, BoxEvent::GotFocus);
    }
}

void FormRuntime::FocusEntered(std::size_t control) {
    if (lastFocus_ == control) {
        return;
    }
    lastFocus_ = control;
    if (BoxSlot* slot = SlotAt(control)) {
        leadingBox_ = control;
        Deliver(*slot, BoxEvent::GotFocus);
    }
}

bool FormRuntime::CloseRequested() {
    if (running_ == 0 && !messageOpen_) {
        return true;
    }
    closeWaiting_ = true;
    if (messageOpen_) {
        native_.CloseMessageBox();
    }
    return false;
}

const Text& FormRuntime::GetText(Box box) {
    // Every change of a box's text reaches the run time, so its copy is the
    // box's text and reading it costs no call into the toolkit.
    return SlotOf(box).document.GetText();
}

void FormRuntime::SetText(Box box, const Text& text) {
    BoxSlot& slot = SlotOf(box);
    const std::u16string_view old = slot.document.GetText();
    if (text == old) {
        return;
    }
    // A rewrite of the same length, such as upper-casing the box being typed
    // into, leaves the caret where the typing goes on; any other write puts
    // it at the end.
    const Selection selection =
        text.size() == old.size() ? native_.BoxSelection(slot.control) : Selection{text.size(), text.size()};
    // Only the part that differs is replaced: the native control lays out the
    // least, and an upper-case write-back touches just the letters it changes.
    const TextEdit edit = DifferenceOf(old, text);  // the view ends with the write
    // The write that answers the user's edit of this box joins its undo step.
    const WriteKind kind = editing_ == slot.control ? WriteKind::Answer : WriteKind::Own;
    {
        const ScopedValue writing(writing_, slot.control);
        native_.ReplaceInBox(slot.control, edit.from, edit.to, edit.inserted, kind);
    }
    native_.SelectInBox(slot.control, selection);
    slot.document.Write(kind, text, selection);
    Raise(slot, BoxEvent::Change);
}

void FormRuntime::SetBackColour(Colour colour) {
    if (!swatch_) {
        throw RuntimeError(RuntimeError::NoSuchControl, "The window has no picture box");
    }
    native_.PaintSwatch(*swatch_, colour);
}

void FormRuntime::ShowMessage(const Text& prompt) {
    // The window is closing: the message would outlive it.
    if (closeWaiting_) {
        return;
    }
    {
        const ScopedFlag open(messageOpen_);
        native_.ShowMessageBox(messageTitle_, prompt);
    }
    CloseIfIdle();  // shown by code that no event called
    // The focus goes back where it was; that raises no GotFocus.
    if (lastFocus_) {
        native_.FocusControl(*lastFocus_);
    }
}

std::size_t FormRuntime::ControlOf(Box box) const {
    return SlotOf(box).control;
}

std::string_view FormRuntime::NameOf(BoxArray array) const {
    const auto place = static_cast<std::size_t>(array);
    return place < arrayNames_.size() ? arrayNames_[place] : std::string_view();
}

std::string FormRuntime::NameOf(Box box) const {
    return std::string(NameOf(box.array)) + "(" + std::to_string(box.Index) + ")";
}

const FormRuntime::BoxSlot& FormRuntime::SlotOf(Box box) const {
    const auto index = static_cast<std::size_t>(box.Index);  // a negative Index wraps past the end
    const auto array = static_cast<std::size_t>(box.array);
    if (index >= members_ || array >= arrayNames_.size() || !slotOfBox_[array * members_ + index]) {
        ThrowNoSuchBox(box);
    }
    return boxes_[*slotOfBox_[array * members_ + index]];
}

// Out of line, so that the look-up that every call makes stays small.
void FormRuntime::ThrowNoSuchBox(Box box) const {
    throw RuntimeError(RuntimeError::NoSuchControl, "Control array element " + NameOf(box) + " doesn't exist");
}

FormRuntime::BoxSlot& FormRuntime::SlotOf(Box box) {
    return const_cast<BoxSlot&>(std::as_const(*this).SlotOf(box));
}

FormRuntime::BoxSlot* FormRuntime::SlotAt(std::size_t control) {
    return control < slotOfControl_.size() && slotOfControl_[control] ? &boxes_[*slotOfControl_[control]] : nullptr;
}

FormRuntime::BoxSlot* FormRuntime::Settled(std::size_t control) {
    BoxSlot* slot = SlotAt(control);
    if (slot != nullptr) {
        Reconcile(*slot);
    }
    return slot;
}

void FormRuntime::Raise(const BoxSlot& slot, BoxEvent event) {
    const EventBinding* binding = event == BoxEvent::Change ? slot.onChange : slot.onGotFocus;
    if (code_ != nullptr && binding != nullptr) {
        RunHandler(*binding, slot.box.Index);
    }
}

void FormRuntime::RunHandler(const EventBinding& binding, Integer Index) {
    binding.handler(*code_, Index);
}

void FormRuntime::Deliver(const BoxSlot& slot, BoxEvent event) {
    if (stopped_) {
        return;
    }
    // The program traps no run-time error: the first one ends it, after its
    // report. Nothing may unwind through the toolkit's frames.
    ++running_;
    try {
        Raise(slot, event);
    } catch (...) {
        Stop(CaughtErrorReport());
    }
    --running_;
    CloseIfIdle();
}

void FormRuntime::Stop(const Text& report) {
    stopped_ = true;
    {
        const ScopedFlag open(messageOpen_);
        native_.ShowMessageBox(messageTitle_, report);
    }
    native_.EndProgram(kRuntimeErrorExitCode);
    closeWaiting_ = true;
}

void FormRuntime::CloseIfIdle() {
    // Closing under a running handler, or under its open message, would pull
    // the controls away from it.
    if (closeWaiting_ && running_ == 0 && !messageOpen_) {
        closeWaiting_ = false;
        native_.CloseWindow();
    }
}

// Every way the browser may change a box, by the `inputType` of its
// beforeinput event or by key, and the admission route that each is: the one
// place where the page's events become edits for the window.
#include "web_routes.h"

#include "admission.h"
#include "dom_calls.h"
#include "web_window.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

WebWindow* served = nullptr;

// What the page's script does with an event: leave a key to the browser;
// let the browser carry out a deletion (it knows the grapheme, word and line
// it takes) or a composition (which cannot be cancelled) and then report the
// text it left, as it does for a write that no beforeinput announced (an
// assistive tool's, autofill's); or cancel the event and hand it over with
// its text.
enum class Route : int {
    Browser = 0,
    BrowserDeletes,
    BrowserComposes,
    Outside,
    Refused,
    Typed,
    LineBreak,
    Paste,
    Undo,
    Redo,
    TabForward,
    TabBackward,
};

struct NamedRoute {
    std::u16string_view inputType;
    Route route;
};

// Unknown types, a drop among them, change nothing.
constexpr std::array kInputRoutes{
    NamedRoute{u"insertText", Route::Typed},
    NamedRoute{u"insertLineBreak", Route::LineBreak},
    NamedRoute{u"insertParagraph", Route::LineBreak},
    NamedRoute{u"insertFromPaste", Route::Paste},
    NamedRoute{u"insertFromPasteAsQuotation", Route::Paste},
    NamedRoute{u"insertFromYank", Route::Paste},
    NamedRoute{u"insertReplacementText", Route::Paste},
    NamedRoute{u"insertCompositionText", Route::BrowserComposes},
    NamedRoute{u"deleteCompositionText", Route::BrowserComposes},
    NamedRoute{u"insertFromComposition", Route::BrowserComposes},
    NamedRoute{u"deleteByCut", Route::BrowserDeletes},
    NamedRoute{u"deleteContent", Route::BrowserDeletes},
    NamedRoute{u"deleteContentBackward", Route::BrowserDeletes},
    NamedRoute{u"deleteContentForward", Route::BrowserDeletes},
    NamedRoute{u"deleteWordBackward", Route::BrowserDeletes},
    NamedRoute{u"deleteWordForward", Route::BrowserDeletes},
    NamedRoute{u"deleteSoftLineBackward", Route::BrowserDeletes},
    NamedRoute{u"deleteSoftLineForward", Route::BrowserDeletes},
    NamedRoute{u"deleteEntireSoftLine", Route::BrowserDeletes},
    NamedRoute{u"deleteHardLineBackward", Route::BrowserDeletes},
    NamedRoute{u"deleteHardLineForward", Route::BrowserDeletes},
    NamedRoute{u"historyUndo", Route::Undo},
    NamedRoute{u"historyRedo", Route::Redo},
};

// A deletion held before the program was ready, carried out once it is:
// the browser's command for it over an empty selection, or the program's
// rule for what it takes, selected for the browser's 'delete'.
enum class HeldCommand : int { None = 0, Delete, ForwardDelete };

struct HeldDeletion {
    std::u16string_view inputType;
    HeldCommand command;  // the browser's own: it knows the character
    std::optional<Deletion> backwards, forwards;
};

// A soft line is taken as the line up to a line break: the program does
// not know where the browser wraps.
const std::array kHeldDeletions{
    HeldDeletion{u"deleteContentBackward", HeldCommand::Delete, {}, {}},
    HeldDeletion{u"deleteContentForward", HeldCommand::ForwardDelete, {}, {}},
    HeldDeletion{u"deleteWordBackward", HeldCommand::None, Deletion::WordBackwards, {}},
    HeldDeletion{u"deleteWordForward", HeldCommand::None, {}, Deletion::WordForwards},
    HeldDeletion{u"deleteSoftLineBackward", HeldCommand::None, Deletion::LineBackwards, {}},
    HeldDeletion{u"deleteHardLineBackward", HeldCommand::None, Deletion::LineBackwards, {}},
    HeldDeletion{u"deleteSoftLineForward", HeldCommand::None, {}, Deletion::LineForwards},
    HeldDeletion{u"deleteHardLineForward", HeldCommand::None, {}, Deletion::LineForwards},
    HeldDeletion{u"deleteEntireSoftLine", HeldCommand::None, Deletion::LineBackwards, Deletion::LineForwards},
};

enum Modifier : int { Ctrl = 1, Shift = 2, Alt = 4, Meta = 8 };

Route KeyRoute(std::u16string_view key, int modifiers) {
    if (key == u"Tab" && (modifiers & (Ctrl | Alt | Meta)) == 0) {
        return (modifiers & Shift) != 0 ? Route::TabBackward : Route::TabForward;
    }
    if ((modifiers & (Ctrl | Alt | Meta)) != Ctrl) {
        return Route::Browser;
    }
    if (key == u"z" || key == u"Z") {
        return (modifiers & Shift) != 0 ? Route::Redo : Route::Undo;
    }
    if ((key == u"y" || key == u"Y") && (modifiers & Shift) == 0) {
        return Route::Redo;
    }
    return Route::Browser;
}

// The selection replaced by `inserted`.
TextEdit OverSelection(std::size_t control, std::u16string_view inserted) {
    const Selection selection = served->BoxSelection(control);
    return {std::min(selection.anchor, selection.position), std::max(selection.anchor, selection.position),
            Text(inserted)};
}

// True while an event is being handled, a message it showed included: the
// browser's changes then are put back, not taken.
bool delivering = false;

// Marks an event's handling for as long as it lives.
class Delivery {
public:
    Delivery() { delivering = true; }
    ~Delivery() { delivering = false; }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
};

bool IsServedBox(int control) {
    return control >= 0 && served->IsBox(static_cast<std::size_t>(control));
}

bool TakesEdits() {
    return !delivering && !served->runtime().HasStopped();
}

}  // namespace

void ServeRoutes(WebWindow& window) {
    served = &window;
}

extern "C" {

// What the page does with a beforeinput: the route to hand over after
// cancelling it (Refused: only cancel), or -1: let the browser carry it out.
// Synchronous, so that the script knows at once whether to cancel.
EMSCRIPTEN_KEEPALIVE int brenlo_before_input(int control, const char16_t* inputType, std::size_t length) {
    const std::u16string_view type(inputType, length);
    const auto* found = std::find_if(kInputRoutes.begin(), kInputRoutes.end(),
                                     [type](const NamedRoute& named) { return named.inputType == type; });
    const Route route = found == kInputRoutes.end() ? Route::Refused : found->route;
    constexpr int kLetBrowser = -1;
    if (!IsServedBox(control)) {
        return static_cast<int>(Route::Refused);
    }
    const auto place = static_cast<std::size_t>(control);
    // Inside a composition every edit is the input method's (Enter among
    // them, in Chromium): it ends in the composition's one commit.
    if (route == Route::BrowserComposes || served->Composing(place)) {
        return kLetBrowser;
    }
    if (route == Route::BrowserDeletes && TakesEdits()) {
        served->DeletionAnnounced(place, type.find(u"Backward") != std::u16string_view::npos);
        return kLetBrowser;
    }
    return static_cast<int>(route == Route::BrowserDeletes ? Route::Refused : route);
}

// The element's text changed: the route to hand over with it, or -1 when
// nothing is to be taken (a pre-edit, or a change put back at once).
EMSCRIPTEN_KEEPALIVE int brenlo_input(int control, int composing) {
    if (!IsServedBox(control)) {
        return -1;
    }
    const auto place = static_cast<std::size_t>(control);
    if (served->Composing(place) && composing != 0) {
        return -1;
    }
    if (!TakesEdits()) {
        served->PutBack(place);
        served->DropRoute(place);
        return -1;
    }
    // An announced deletion is this input; anything else is a write that no
    // route announced (an assistive tool's, autofill's).
    const bool deletion = served->DeletionPending(place);
    return static_cast<int>(deletion ? Route::BrowserDeletes : Route::Outside);
}

// How many units of a text the page hands to the box at most (0: all).
EMSCRIPTEN_KEEPALIVE int brenlo_text_bound(int control) {
    return IsServedBox(control) ? static_cast<int>(served->TextBound(static_cast<std::size_t>(control))) : 0;
}

EMSCRIPTEN_KEEPALIVE void brenlo_composition_start(int control) {
    if (IsServedBox(control)) {
        served->CompositionStarted(static_cast<std::size_t>(control));
    }
}

// The composition ended: BrowserComposes to hand its commit over, or -1 when
// there is nothing to take (no composition, or one that ends in nothing
// because an event is being handled).
EMSCRIPTEN_KEEPALIVE int brenlo_composition_end(int control) {
    if (!IsServedBox(control)) {
        return -1;
    }
    const auto place = static_cast<std::size_t>(control);
    if (served->Composing(place) && TakesEdits()) {
        return static_cast<int>(Route::BrowserComposes);
    }
    served->PutBack(place);
    served->DropRoute(place);
    return -1;
}

// The task that announced a deletion is over: one that deleted nothing ends here.
EMSCRIPTEN_KEEPALIVE void brenlo_task_done() {
    served->ForgetDeletions();
}

EMSCRIPTEN_KEEPALIVE void brenlo_focus_left(int control) {
    if (IsServedBox(control) && !served->Composing(static_cast<std::size_t>(control))) {
        served->DropRoute(static_cast<std::size_t>(control));
    }
}

EMSCRIPTEN_KEEPALIVE void brenlo_read_only(int control, int readOnly) {
    if (IsServedBox(control)) {
        served->runtime().ReadOnlyChanged(static_cast<std::size_t>(control), readOnly != 0);
    }
}

EMSCRIPTEN_KEEPALIVE int brenlo_key_route(const char16_t* key, std::size_t length, int modifiers) {
    return static_cast<int>(KeyRoute({key, length}, modifiers));
}

// The route's work; it may wait for a message, so the script calls it through Asyncify.
EMSCRIPTEN_KEEPALIVE void brenlo_take_route(int control, int route, const char16_t* data, std::size_t length) {
    const Delivery delivery;
    const auto place = static_cast<std::size_t>(control);
    const auto taken = static_cast<Route>(route);
    if (taken == Route::TabForward || taken == Route::TabBackward) {
        served->MoveFocus(taken == Route::TabForward);
        return;
    }
    if (!IsServedBox(control)) {
        return;
    }
    served->TakeComposition(place);
    switch (taken) {
    case Route::Typed:
        if (const std::optional<Text> typed = served->Typed(place, {data, length})) {
            served->Edit(place, EntryRoute::Typed, OverSelection(place, *typed));
        }
        break;
    case Route::LineBreak:
        served->Edit(place, EntryRoute::Typed, OverSelection(place, u"\r\n"));
        break;
    case Route::Paste:
        served->Edit(place, EntryRoute::Pasted, OverSelection(place, {data, length}));
        break;
    case Route::Undo:
    case Route::Redo:
        served->StepHistory(place, taken == Route::Redo);
        break;
    default:
        break;
    }
}

// The browser has deleted, composed or been written to: the element holds its result.
EMSCRIPTEN_KEEPALIVE void brenlo_browser_edit(int control, int route) {
    const Delivery delivery;
    if (IsServedBox(control)) {
        const auto taken = static_cast<Route>(route);
        const EntryRoute entry = taken == Route::BrowserComposes ? EntryRoute::Composed
                                 : taken == Route::Outside       ? EntryRoute::Outside
                                                                 : EntryRoute::Deleted;
        const auto place = static_cast<std::size_t>(control);
        served->BrowserEdit(place, entry, WebWindow::PageText(place));
    }
}

// A held deletion the program has let through (brenlo_before_input): what
// the page is to have the browser do. Over an empty selection a word or a
// line is selected first, by the program's rule, as the browser has no
// command for it.
EMSCRIPTEN_KEEPALIVE int brenlo_held_deletion(int control, const char16_t* inputType, std::size_t length) {
    const std::u16string_view type(inputType, length);
    const auto* found = std::find_if(kHeldDeletions.begin(), kHeldDeletions.end(),
                                     [type](const HeldDeletion& held) { return held.inputType == type; });
    if (!IsServedBox(control)) {
        return static_cast<int>(HeldCommand::None);
    }
    const auto place = static_cast<std::size_t>(control);
    const Selection selection = served->BoxSelection(place);
    if (selection.anchor != selection.position) {
        return static_cast<int>(HeldCommand::Delete);
    }
    if (found == kHeldDeletions.end()) {
        return static_cast<int>(HeldCommand::None);
    }
    if (found->command != HeldCommand::None) {
        return static_cast<int>(found->command);
    }
    const Text& text = served->TextOf(place);
    std::size_t from = selection.position;
    std::size_t to = selection.position;
    if (found->backwards) {
        from = ProposedDeletion(text, from, to, *found->backwards).from;
    }
    if (found->forwards) {
        to = ProposedDeletion(text, to, to, *found->forwards).to;
    }
    if (from == to) {
        return static_cast<int>(HeldCommand::None);
    }
    served->SelectInBox(place, {from, to});
    return static_cast<int>(HeldCommand::Delete);
}

// How many changes the elements' texts have had: the page keeps it with a
// caret move it holds.
EMSCRIPTEN_KEEPALIVE int brenlo_change_count() {
    return static_cast<int>(served->ChangeCount());
}

// A caret move held before the program was ready, made from `start` to `end`
// after `since` changes, carried over the changes handed over since then.
EMSCRIPTEN_KEEPALIVE void brenlo_held_selection(int control, int since, int start, int end, int backward) {
    if (!IsServedBox(control) || since < 0 || start < 0 || end < 0) {
        return;
    }
    const auto place = static_cast<std::size_t>(control);
    const auto now = [&](int at) {
        return static_cast<int>(served->PlaceNow(place, static_cast<std::size_t>(since), static_cast<std::size_t>(at)));
    };
    brenlo_dom_select(control, now(start), now(end), backward);
}

// Nothing held is left: no caret move needs the changes any more.
EMSCRIPTEN_KEEPALIVE void brenlo_holding_over() {
    served->ChangesCounted();
}

EMSCRIPTEN_KEEPALIVE void brenlo_focus_entered(int control) {
    const Delivery delivery;
    if (control >= 0) {
        served->FocusEntered(static_cast<std::size_t>(control));
    }
}
}

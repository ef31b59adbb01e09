// Every way the browser may change a box, by the `inputType` of its
// beforeinput event or by key, and the run time's call that each becomes:
// the one place where the page's events become edits.
#include "web_routes.h"

#include "admission.h"
#include "dom_calls.h"
#include "key_meaning.h"
#include "web_window.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

WebWindow* served = nullptr;

// What the page's script does with an event: leave a key to the browser,
// refuse the event (cancel it, hand nothing over), or cancel it and hand it
// over as one of the run time's calls. An input method's composition cannot
// be cancelled: the browser carries it out and the run time sets the box
// right when it ends. page.js knows Browser, Refused, Cut and Compose by
// number.
enum class Route : int {
    Browser = 0,
    Refused = 1,
    Cut = 2,
    Compose = 3,  // a commit held before the program was ready
    Typed,
    LineBreak,
    Paste,
    Undo,
    Redo,
    TabForward,
    TabBackward,
    DeleteLine,  // the whole line the caret is in
    Delete,      // and on: the Deletion, by value
};

constexpr int kLetBrowser = -1;

constexpr int DeleteRoute(Deletion deletion) {
    return static_cast<int>(Route::Delete) + static_cast<int>(deletion);
}

struct NamedRoute {
    std::u16string_view inputType;
    int route;
};

// Unknown types change nothing. A soft line is taken as the line up to a
// line break: the program does not know where the browser wraps. A cut
// comes as the cut event (page.js); it is announced here only when the page
// held it before the program was ready, the text already on the clipboard.
constexpr std::array kInputRoutes{
    NamedRoute{u"insertText", static_cast<int>(Route::Typed)},
    NamedRoute{u"insertLineBreak", static_cast<int>(Route::LineBreak)},
    NamedRoute{u"insertParagraph", static_cast<int>(Route::LineBreak)},
    NamedRoute{u"insertFromPaste", static_cast<int>(Route::Paste)},
    NamedRoute{u"insertFromPasteAsQuotation", static_cast<int>(Route::Paste)},
    NamedRoute{u"insertFromDrop", static_cast<int>(Route::Paste)},
    NamedRoute{u"insertFromYank", static_cast<int>(Route::Paste)},
    NamedRoute{u"insertReplacementText", static_cast<int>(Route::Paste)},
    NamedRoute{u"insertCompositionText", kLetBrowser},
    NamedRoute{u"deleteCompositionText", kLetBrowser},
    NamedRoute{u"insertFromComposition", kLetBrowser},
    NamedRoute{u"deleteByComposition", kLetBrowser},
    NamedRoute{u"deleteByCut", static_cast<int>(Route::Cut)},
    NamedRoute{u"deleteContent", DeleteRoute(Deletion::Selection)},
    NamedRoute{u"deleteContentBackward", DeleteRoute(Deletion::Backwards)},
    NamedRoute{u"deleteContentForward", DeleteRoute(Deletion::Forwards)},
    NamedRoute{u"deleteWordBackward", DeleteRoute(Deletion::WordBackwards)},
    NamedRoute{u"deleteWordForward", DeleteRoute(Deletion::WordForwards)},
    NamedRoute{u"deleteSoftLineBackward", DeleteRoute(Deletion::LineBackwards)},
    NamedRoute{u"deleteHardLineBackward", DeleteRoute(Deletion::LineBackwards)},
    NamedRoute{u"deleteSoftLineForward", DeleteRoute(Deletion::LineForwards)},
    NamedRoute{u"deleteHardLineForward", DeleteRoute(Deletion::LineForwards)},
    NamedRoute{u"deleteEntireSoftLine", static_cast<int>(Route::DeleteLine)},
    NamedRoute{u"historyUndo", static_cast<int>(Route::Undo)},
    NamedRoute{u"historyRedo", static_cast<int>(Route::Redo)},
};

enum Modifier : int { Ctrl = 1, Shift = 2, Alt = 4, Meta = 8 };

EditKey EditKeyOf(std::u16string_view key) {
    if (key == u"z" || key == u"Z") {
        return EditKey::Z;
    }
    if (key == u"y" || key == u"Y") {
        return EditKey::Y;
    }
    return EditKey::Other;
}

// Tab, and the undo and redo keys of the one key table; every other key is
// the browser's, and an edit it makes comes as a beforeinput.
Route KeyRoute(std::u16string_view key, int modifiers) {
    if (key == u"Tab" && (modifiers & (Ctrl | Alt | Meta)) == 0) {
        return (modifiers & Shift) != 0 ? Route::TabBackward : Route::TabForward;
    }
    if ((modifiers & Meta) != 0) {
        return Route::Browser;
    }
    const KeyPress press{EditKeyOf(key), (modifiers & Ctrl) != 0, (modifiers & Shift) != 0, (modifiers & Alt) != 0};
    switch (MeaningOf(press, kBrowserConventions.keys).action) {
    case KeyAction::Undo:
        return Route::Undo;
    case KeyAction::Redo:
        return Route::Redo;
    default:
        return Route::Browser;
    }
}

// True while an event is being handled, a message it showed included: an
// event that comes meanwhile only has its box set right.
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

// The whole line the caret is in, as one deletion: the browser has no
// single key for it that the run time knows.
TextEdit LineOf(std::size_t control) {
    const BoxDocument& document = *served->runtime().DocumentOf(control);
    const TextEdit selected = document.Selected({});
    const Text& text = document.GetText();
    return {ProposedDeletion(text, selected.from, selected.from, Deletion::LineBackwards).from,
            ProposedDeletion(text, selected.to, selected.to, Deletion::LineForwards).to,
            {}};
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
    if (!IsServedBox(control)) {
        return static_cast<int>(Route::Refused);
    }
    // Inside a composition every edit is the input method's (Enter among
    // them, in Chromium): it ends in the composition's one commit.
    if (found != kInputRoutes.end() &&
        (found->route == kLetBrowser ||
         served->runtime().DocumentOf(static_cast<std::size_t>(control))->IsComposing())) {
        return kLetBrowser;
    }
    return found == kInputRoutes.end() ? static_cast<int>(Route::Refused) : found->route;
}

// How many units of a text the page hands to the box at most (0: all).
EMSCRIPTEN_KEEPALIVE int brenlo_text_bound(int control) {
    return IsServedBox(control) ? static_cast<int>(served->TextBound(static_cast<std::size_t>(control))) : 0;
}

// The element's text may have changed by a route that no beforeinput
// announced: an input event, or a script's write that fires none. While an
// event is being handled only a message's refusal can answer it.
EMSCRIPTEN_KEEPALIVE void brenlo_reconcile(int control) {
    if (!IsServedBox(control)) {
        return;
    }
    if (delivering) {
        if (served->MessageOpen()) {
            served->runtime().Reconcile(static_cast<std::size_t>(control));
        }
        return;
    }
    const Delivery delivery;
    served->ReconcileAll();
}

// The user's selection changed in a box; it raises no event.
EMSCRIPTEN_KEEPALIVE void brenlo_select(int control) {
    if (IsServedBox(control)) {
        served->ReportSelection(static_cast<std::size_t>(control));
    }
}

// An input method opened its pre-edit: over the selection the run time
// knows, or over units it took itself, which the selection the element shows
// now says (so it is not reported).
EMSCRIPTEN_KEEPALIVE void brenlo_composition_start(int control) {
    if (!IsServedBox(control)) {
        return;
    }
    const auto place = static_cast<std::size_t>(control);
    if (!delivering) {
        const Delivery delivery;
        served->ReconcileAll();  // what a script wrote before is no pre-edit
    }
    served->runtime().Composing(place, true);
}

// The composition ended with `commit`. While an event is being handled (a
// message open) it ends in nothing.
EMSCRIPTEN_KEEPALIVE void brenlo_composition_end(int control, const char16_t* commit, std::size_t length) {
    if (!IsServedBox(control)) {
        return;
    }
    const auto place = static_cast<std::size_t>(control);
    if (delivering) {
        served->runtime().Composing(place, false);
        return;
    }
    const Delivery delivery;
    served->CompositionEnded(place, Text(commit, length));
}

// The page holds an input method's composition until the program has taken
// what came before it: the box shows a pre-edit meanwhile.
EMSCRIPTEN_KEEPALIVE void brenlo_preedit_held(int control) {
    if (IsServedBox(control)) {
        served->runtime().Composing(static_cast<std::size_t>(control), true);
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

// The route's work; it may wait for a message, so the script calls it
// through Asyncify (and every call on the way to the message is one that
// Asyncify knows: app/web/CMakeLists.txt). The element's selection is the
// user's, and a script's write since the last event is taken first.
EMSCRIPTEN_KEEPALIVE void brenlo_take_route(int control, int route, const char16_t* data, std::size_t length) {
    const Delivery delivery;
    const auto taken = static_cast<Route>(route);
    if (IsServedBox(control)) {
        // A held commit ends the pre-edit that the page held: the page has
        // put the box back as it was before it.
        if (taken == Route::Compose) {
            served->HeldPreeditEnded(static_cast<std::size_t>(control));
        }
        served->TakeComposition(static_cast<std::size_t>(control));
        served->ReportSelection(static_cast<std::size_t>(control));
    }
    served->ReconcileAll();
    if (taken == Route::TabForward || taken == Route::TabBackward) {
        served->MoveFocus(taken == Route::TabForward);
        return;
    }
    if (!IsServedBox(control)) {
        return;
    }
    const auto place = static_cast<std::size_t>(control);
    FormRuntime& runtime = served->runtime();
    const std::u16string_view text(data, length);
    if (taken == Route::Typed) {
        if (const std::optional<Text> typed = served->Typed(place, text)) {
            runtime.EditSelection(place, EntryRoute::Typed, *typed);
        }
    } else if (taken == Route::LineBreak) {
        runtime.Key(place, {.key = EditKey::Enter});
    } else if (taken == Route::Paste) {
        runtime.EditSelection(place, EntryRoute::Pasted, Text(text));
    } else if (taken == Route::Compose) {
        runtime.Compose(place, Text(text));
    } else if (taken == Route::Undo || taken == Route::Redo) {
        runtime.StepHistory(place, taken == Route::Redo);
    } else if (taken == Route::Cut) {
        runtime.Cut(place);
    } else if (taken == Route::DeleteLine) {
        runtime.Edit(place, EntryRoute::Deleted, LineOf(place));
    } else if (taken >= Route::Delete) {
        runtime.Delete(place, static_cast<Deletion>(route - static_cast<int>(Route::Delete)));
    }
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
        served->ReconcileAll();
        served->FocusEntered(static_cast<std::size_t>(control));
    }
}
}

// Every way the browser may change a box, by the `inputType` of its
// beforeinput event or by key, and what each asks of the box: the one place
// where the page's events become edits for the form run time.
#include "web_routes.h"

#include "box_limits.h"
#include "web_window.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

WebWindow* served = nullptr;

// What the page's script does with an event: let the browser carry it out
// (then report the text it left), drop it, or hand it over with its text.
enum class Route : int {
    Browser = 0,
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

// Unknown types change nothing. The browser itself deletes (it knows the
// grapheme, word and line it deletes) and composes: a composition cannot be
// cancelled, and its commit is checked once it has ended.
constexpr std::array kInputRoutes{
    NamedRoute{u"insertText", Route::Typed},
    NamedRoute{u"insertLineBreak", Route::LineBreak},
    NamedRoute{u"insertParagraph", Route::LineBreak},
    NamedRoute{u"insertFromPaste", Route::Paste},
    NamedRoute{u"insertFromPasteAsQuotation", Route::Paste},
    NamedRoute{u"insertFromYank", Route::Paste},
    NamedRoute{u"insertReplacementText", Route::Paste},
    NamedRoute{u"insertCompositionText", Route::Browser},
    NamedRoute{u"deleteCompositionText", Route::Browser},
    NamedRoute{u"insertFromComposition", Route::Browser},
    NamedRoute{u"deleteByCut", Route::Browser},
    NamedRoute{u"deleteContent", Route::Browser},
    NamedRoute{u"deleteContentBackward", Route::Browser},
    NamedRoute{u"deleteContentForward", Route::Browser},
    NamedRoute{u"deleteWordBackward", Route::Browser},
    NamedRoute{u"deleteWordForward", Route::Browser},
    NamedRoute{u"deleteSoftLineBackward", Route::Browser},
    NamedRoute{u"deleteSoftLineForward", Route::Browser},
    NamedRoute{u"deleteEntireSoftLine", Route::Browser},
    NamedRoute{u"deleteHardLineBackward", Route::Browser},
    NamedRoute{u"deleteHardLineForward", Route::Browser},
    NamedRoute{u"historyUndo", Route::Undo},
    NamedRoute{u"historyRedo", Route::Redo},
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

// How much of `insertion` goes in: a key's text whole or not at all, a paste
// cut to what fits. Nothing else of the box's rules is decided here.
std::size_t Admitted(Route route, std::u16string_view insertion, std::size_t room) {
    const std::size_t fits = FittingLength(insertion, room);
    return route == Route::Paste || fits == insertion.size() ? fits : 0;
}

void Insert(std::size_t control, Route route, std::u16string_view data) {
    Text insertion = route == Route::LineBreak ? Text(u"\r\n") : WithCrLfLineBreaks(data);
    if (!served->MultiLine(control)) {
        const std::size_t lineEnd = insertion.find(u'\r');
        if (route == Route::LineBreak || lineEnd == 0) {
            return;
        }
        insertion.resize(std::min(insertion.size(), lineEnd));
    }
    const Selection selection = served->BoxSelection(control);
    const std::size_t from = std::min(selection.anchor, selection.position);
    const std::size_t to = std::max(selection.anchor, selection.position);
    const std::size_t room = RoomIn(served->BoxText(control).size(), to - from, served->MaxLength(control));
    const std::size_t kept = Admitted(route, insertion, room);
    if (kept > 0) {
        served->UserEdit(control, from, to, std::u16string_view(insertion).substr(0, kept));
    }
}

}  // namespace

void ServeRoutes(WebWindow& window) {
    served = &window;
}

extern "C" {

// Synchronous, so that the script knows at once whether to cancel the event.
EMSCRIPTEN_KEEPALIVE int brenlo_input_route(const char16_t* inputType, std::size_t length) {
    const std::u16string_view type(inputType, length);
    const auto* found = std::find_if(kInputRoutes.begin(), kInputRoutes.end(),
                                     [type](const NamedRoute& named) { return named.inputType == type; });
    return static_cast<int>(found == kInputRoutes.end() ? Route::Refused : found->route);
}

EMSCRIPTEN_KEEPALIVE int brenlo_key_route(const char16_t* key, std::size_t length, int modifiers) {
    return static_cast<int>(KeyRoute({key, length}, modifiers));
}

// The route's work; it may wait for a message, so the script calls it through Asyncify.
EMSCRIPTEN_KEEPALIVE void brenlo_take_route(int control, int route, const char16_t* data, std::size_t length) {
    const auto place = static_cast<std::size_t>(control);
    const auto taken = static_cast<Route>(route);
    if (taken == Route::TabForward || taken == Route::TabBackward) {
        served->MoveFocus(taken == Route::TabForward);
        return;
    }
    if (control < 0 || !served->IsBox(place)) {
        return;
    }
    switch (taken) {
    case Route::Typed:
    case Route::LineBreak:
    case Route::Paste:
        Insert(place, taken, {data, length});
        break;
    case Route::Undo:
    case Route::Redo:
        served->StepHistory(place, taken == Route::Redo);
        break;
    default:
        break;
    }
}

EMSCRIPTEN_KEEPALIVE void brenlo_browser_edit(int control, const char16_t* pageText, std::size_t length) {
    if (control >= 0 && served->IsBox(static_cast<std::size_t>(control))) {
        served->BrowserEdit(static_cast<std::size_t>(control), {pageText, length});
    }
}

EMSCRIPTEN_KEEPALIVE void brenlo_focus_entered(int control) {
    if (control >= 0) {
        served->FocusEntered(static_cast<std::size_t>(control));
    }
}
}

// Every way the browser may change a box, by the `inputType` of its
// beforeinput event or by key, and the admission route that each is: the one
// place where the page's events become edits for the window.
#include "web_routes.h"

#include "admission.h"
#include "web_window.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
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
        served->Edit(place, EntryRoute::Typed, OverSelection(place, {data, length}));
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

// The browser has deleted, composed or been written to: `pageText` is what the element holds now.
EMSCRIPTEN_KEEPALIVE void brenlo_browser_edit(int control, int route, const char16_t* pageText, std::size_t length) {
    if (control >= 0 && served->IsBox(static_cast<std::size_t>(control))) {
        const auto taken = static_cast<Route>(route);
        const EntryRoute entry = taken == Route::BrowserComposes ? EntryRoute::Composed
                                 : taken == Route::Outside       ? EntryRoute::Outside
                                                                 : EntryRoute::Deleted;
        served->BrowserEdit(static_cast<std::size_t>(control), entry, {pageText, length});
    }
}

// While the program waits for a message, a change that the browser made anyway is undone at once.
EMSCRIPTEN_KEEPALIVE void brenlo_put_back(int control) {
    if (control >= 0 && served->IsBox(static_cast<std::size_t>(control))) {
        served->PutBack(static_cast<std::size_t>(control));
    }
}

EMSCRIPTEN_KEEPALIVE void brenlo_focus_entered(int control) {
    if (control >= 0) {
        served->FocusEntered(static_cast<std::size_t>(control));
    }
}
}

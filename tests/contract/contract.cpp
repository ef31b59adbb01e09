/*
 * Runs the shared box contract against any WindowDriver, with each Run function returning an empty
 * string on success or a list of "; "-separated failure fragments. Every case starts with Prepare,
 * which writes the first text through the window's code and selects natively, then clears the
 * recorder's Change list so that only the route's own events are counted. The case then acts
 * through the driver, and CheckText and CheckChanges compare the native control, the code's view
 * and the recorder. Helpers such as Keys, CaseId and Shown turn inputs and case names into key
 * presses, test identifiers and readable ASCII.
 */
#include "window_driver.h"

#include <iterator>

namespace {

std::string Describe(const char* what, std::u16string_view expected, std::u16string_view got) {
    // Both texts pass through Shown, so control characters and non-ASCII units stay readable in a
    // failure message.
    return std::string(what) + ": expected \"" + Shown(expected) + "\", got \"" + Shown(got) + "\"; ";
}

// Upper case as the hex handler's write-back makes it, for the letters a case types.
Text UpperCased(std::u16string_view text) {
    Text upper(text);
    for (char16_t& unit : upper) {
        // Only ASCII a to z change, so "Ff" becomes "FF", and digits, other scripts and surrogate
        // units pass through untouched.
        unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
    }
    return upper;
}

std::string ShownSelection(Selection selection) {
    return std::to_string(selection.anchor) + ".." + std::to_string(selection.position);
}

// The box as its first text, written by the window's code, and selected.
void Prepare(WindowDriver& driver, ChangeRecorder& recorder, Box box, std::u16string_view text, Selection selection) {
    // Writing through the code can itself raise Change events, which is why the list is cleared
    // after the selection is made.
    driver.Code().SetText(box, Text(text));
    driver.Select(box, selection);
    recorder.changes.clear();
}

// The run time's text is the native control's, once the route is done.
std::string CheckText(WindowDriver& driver, Box box, std::u16string_view expected) {
    std::string failures;
    const Text native = driver.NativeText(box);
    if (native != expected) {
        failures += Describe("the control's text", expected, native);
    }
    // The code's text is compared with the native text, not with the expected one, so a wrong
    // native text is reported once rather than twice when the code agrees with the control.
    if (driver.Code().GetText(box) != native) {
        failures += Describe("the code's text", native, driver.Code().GetText(box));
    }
    return failures;
}

std::string CheckChanges(const ChangeRecorder& recorder, Box box, int expected) {
    // The match is exact and ordered: for txtd(1) and 2 the list must be {"txtd(1)", "txtd(1)"},
    // and a Change from any other box fails the case.
    const std::vector<std::string> wanted(static_cast<std::size_t>(expected), BoxName(box));
    if (recorder.changes == wanted) {
        return {};
    }
    std::string got;
    for (const std::string& change : recorder.changes) {
        got += change + " ";
    }
    return "Change events: expected " + std::to_string(expected) + " of " + BoxName(box) + ", got " + got + "; ";
}

}  // namespace

std::string BoxName(Box box) {
    return std::string(box.array == BoxArray::txtd ? "txtd" : "txtH") + "(" + std::to_string(box.Index) + ")";
}

std::vector<std::u16string_view> Keys(std::u16string_view input) {
    std::vector<std::u16string_view> keys;
    for (std::size_t at = 0; at < input.size();) {
        // A high surrogate followed by another unit, or a CR followed by an LF, makes one two-unit
        // key, so "1\r\n" gives the keys "1" and "\r\n". A high surrogate in the last place stays
        // a one-unit key.
        const bool pair = at + 1 < input.size() && ((input[at] >= 0xD800 && input[at] <= 0xDBFF) ||
                                                    (input[at] == u'\r' && input[at + 1] == u'\n'));
        const std::size_t length = pair ? 2 : 1;
        keys.push_back(input.substr(at, length));
        at += length;
    }
    return keys;
}

std::string CaseId(const char* name) {
    std::string id;
    for (const char* c = name; *c != '\0'; ++c) {
        // Test parameter names may hold only ASCII letters, digits and underscores, so "a key into
        // a full box" becomes "a_key_into_a_full_box", and every non-ASCII byte also becomes '_'.
        id += (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ? *c : '_';
    }
    return id;
}

std::string Shown(std::u16string_view text) {
    std::string shown;
    for (const char16_t unit : text) {
        if (unit == u'\r') {
            shown += "\\r";
        } else if (unit == u'\n') {
            shown += "\\n";
        } else if (unit >= 0x20 && unit < 0x7F) {
            shown += static_cast<char>(unit);
        } else {
            // Any other unit is shown as its decimal value, so a soft hyphen shows as "<173>" and
            // an emoji as two bracketed surrogate values.
            shown += "<" + std::to_string(unit) + ">";
        }
    }
    return shown;
}

const char* WhySkipped(const RouteCase& route, const WindowDriver& driver) {
    // Window values are single bits, so with skippedOn equal to Win32 | Page (12), a Win32 driver
    // gives 12 & 4, which is non-zero, and the case is skipped, while the in-memory driver gives
    // 12 & 1, which is 0, and the case runs.
    return (route.skippedOn & static_cast<std::uint8_t>(driver.Which())) != 0 ? route.whySkipped : nullptr;
}

std::string NotCarried(Act act) {
    static constexpr const char* kNames[] = {
        "Type",
        "Paste",
        "Outside",
        "Backspace",
        "Delete",
        "Cut",
        "TypeThenUndo",
        "Compose",
        "TypeThenUndoRedo",
        "ReadOnlyThenType",
        "ReadOnlyThenOutside",
        "DeleteWordBackwards",
        "DeleteWordForwards",
        "OutsideInsert",
        "Undo",
        "Redo",
        "TwoBackspacesThenUndo",
        "ComposeDeletingBefore",
        "PreeditThenCancel",
        "BehindThenType",
    };
    // The names are indexed by the Act's numeric value. This assert fails the build when an Act is
    // appended without a name, but it cannot catch names listed in the wrong order.
    static_assert(std::size(kNames) == static_cast<std::size_t>(Act::BehindThenType) + 1);
    return std::string("the window's driver does not carry out Act::") + kNames[static_cast<std::size_t>(act)];
}

std::string RunRouteCase(WindowDriver& driver, ChangeRecorder& recorder, const RouteCase& route) {
    // An act the driver cannot carry out is reported as a failure, not a skip; skipping is left to
    // WhySkipped in the test.
    if (!driver.Carries(route.act)) {
        return NotCarried(route.act);
    }
    Prepare(driver, recorder, route.box, route.before, route.selection);
    if (route.act == Act::OutsideInsert) {
        // For OutsideInsert the case's selection.position is both the caret that Prepare sets and
        // the unit where the text is inserted.
        driver.InsertFromOutside(route.box, route.selection.position, route.input);
    } else {
        driver.Carry(route.act, route.input);
    }
    return CheckText(driver, route.box, route.after) + CheckChanges(recorder, route.box, route.changes);
}

std::string RunWriteCase(WindowDriver& driver, ChangeRecorder& recorder, const WriteCase& write) {
    Prepare(driver, recorder, write.box, write.before, write.selection);
    // Text written by the code must arrive whole, so the text check compares against the written
    // text itself, with no cutting to MaxLength.
    driver.Code().SetText(write.box, Text(write.written));
    // Counted at once: the Change comes inside the call.
    std::string failures =
        CheckChanges(recorder, write.box, write.changes) + CheckText(driver, write.box, write.written);
    const Selection selection = driver.NativeSelection(write.box);
    if (selection != write.selectionAfter) {
        failures +=
            "selection: expected " + ShownSelection(write.selectionAfter) + ", got " + ShownSelection(selection) + "; ";
    }
    return failures;
}

std::string RunFocusCase(WindowDriver& driver, ChangeRecorder& recorder) {
    driver.Select(txtd(0), {0, 0});
    driver.Select(txtH(1), {0, 0});
    // The expected list holds only two GotFocus events, so coming back to txtd(0)'s old focus and
    // reselecting the already focused txtH(1) must raise nothing. The list is not cleared here, so
    // the recorder must not have seen any earlier focus.
    driver.LeaveAndComeBack();
    driver.Select(txtH(1), {0, 0});
    const std::vector<std::string> expected = {BoxName(txtd(0)), BoxName(txtH(1))};
    if (recorder.gotFocus == expected) {
        return {};
    }
    std::string got;
    for (const std::string& box : recorder.gotFocus) {
        got += box + " ";
    }
    return "GotFocus events: expected txtd(0) txtH(1), got " + got;
}

namespace {

std::string Listed(const std::vector<std::string>& events) {
    std::string listed;
    for (const std::string& event : events) {
        listed += event + " ";
    }
    return listed;
}

}  // namespace

std::string RunOutsideLeadCase(WindowDriver& driver, ChangeRecorder& recorder) {
    Prepare(driver, recorder, txtH(1), u"FF", {0, 0});
    driver.Select(txtd(0), {0, 0});
    recorder.gotFocus.clear();
    driver.WriteFromOutside(txtH(1), u"80");
    // An outside write leads its row: exactly one Change of txtH(1) is expected, along with
    // GotFocus on txtH(1) and then on txtd(0) again.
    std::string failures = CheckText(driver, txtH(1), u"80") + CheckChanges(recorder, txtH(1), 1);
    const std::vector<std::string> expected = {BoxName(txtH(1)), BoxName(txtd(0))};
    if (recorder.gotFocus != expected) {
        failures += "GotFocus events: expected txtH(1) txtd(0), got " + Listed(recorder.gotFocus);
    }
    return failures;
}

std::string RunMessageCase(WindowDriver& driver, ChangeRecorder& recorder) {
    Prepare(driver, recorder, txtd(1), u"12", {0, 0});
    driver.Select(txtd(0), {0, 0});
    const Text focused = driver.NativeText(txtd(0));
    // Selecting txtd(0) after Prepare could add events, so the list is emptied again before the
    // message opens.
    recorder.changes.clear();
    bool written = false;
    driver.WhileNextMessageOpen([&] {
        driver.WriteFromOutside(txtd(1), u"999");
        driver.WriteFromOutside(txtd(0), u"7");
        written = true;
    });
    // Both writes come while this message is open and must be refused: txtd(1) keeps "12", txtd(0)
    // keeps its earlier text, and no Change is raised.
    driver.Code().ShowMessage(u"Enter a number between 0 and 255.");
    // A message that closed before anyone could write would prove nothing.
    return std::string(written ? "" : "the writes never came while the message was open; ") +
           CheckText(driver, txtd(1), u"12") + CheckText(driver, txtd(0), focused) +
           (recorder.changes.empty() ? "" : "Change events: expected none, got " + Listed(recorder.changes));
}

std::string RunAnswerUndoCase(WindowDriver& driver, ChangeRecorder& recorder) {
    if (!driver.Carries(Act::Undo) || !driver.Carries(Act::Redo)) {
        // When both commands are missing, Undo is the one reported.
        return NotCarried(driver.Carries(Act::Undo) ? Act::Redo : Act::Undo);
    }
    Prepare(driver, recorder, txtH(1), u"FF", {0, 2});
    // The recorder answers each hex Change the way the hex handler does, by writing the box back
    // in upper case through the code.
    recorder.answerHex = [&driver](Box box) { driver.Code().SetText(box, UpperCased(driver.Code().GetText(box))); };
    driver.Carry(Act::Type, u"a");
    std::string failures = CheckText(driver, txtH(1), u"A");
    driver.Carry(Act::Undo, u"");
    // One undo must go straight back to "FF", with no stop at the lower-case "a" the key produced
    // before the write-back.
    failures += CheckText(driver, txtH(1), u"FF");
    driver.Carry(Act::Redo, u"");
    failures += CheckText(driver, txtH(1), u"A");
    // Cleared so that the recorder's later Change events in this test no longer rewrite the box.
    recorder.answerHex = nullptr;
    return failures;
}

std::string RunRefusedWriteUndoCase(WindowDriver& driver, ChangeRecorder& recorder) {
    if (!driver.Carries(Act::Undo)) {
        return NotCarried(Act::Undo);
    }
    Prepare(driver, recorder, txtd(1), u"25", {2, 2});
    driver.Carry(Act::Type, u"5");
    bool written = false;
    driver.WhileNextMessageOpen([&] {
        driver.WriteFromOutside(txtd(1), u"7");
        written = true;
    });
    driver.Code().ShowMessage(u"Enter a number between 0 and 255.");
    std::string failures = std::string(written ? "" : "the write never came while the message was open; ") +
                           CheckText(driver, txtd(1), u"255");
    // The refused write must leave no undo step, so this undo removes the typed "5" and goes from
    // "255" back to "25".
    driver.Carry(Act::Undo, u"");
    return failures + CheckText(driver, txtd(1), u"25");
}

std::string RunUndoSelectionCase(WindowDriver& driver, ChangeRecorder& recorder) {
    if (!driver.Carries(Act::Undo)) {
        return NotCarried(Act::Undo);
    }
    Prepare(driver, recorder, txtd(1), u"255", {0, 3});
    driver.Carry(Act::Type, u"1");
    driver.Carry(Act::Undo, u"");
    std::string failures = CheckText(driver, txtd(1), u"255");
    const Selection selection = driver.NativeSelection(txtd(1));
    // Undo must reselect all three units, and either direction counts.
    if (selection != Selection{0, 3} && selection != Selection{3, 0}) {
        failures += "selection: expected 0..3, got " + ShownSelection(selection) + "; ";
    }
    return failures;
}

std::string RunBehindWhileMessageCase(WindowDriver& driver, ChangeRecorder& recorder) {
    if (!driver.Carries(Act::BehindThenType)) {
        return NotCarried(Act::BehindThenType);
    }
    Prepare(driver, recorder, txtd(0), u"255", {3, 3});
    recorder.changes.clear();
    bool written = false;
    driver.WhileNextMessageOpen([&] {
        driver.WriteBehind(txtd(0), u"25");
        written = true;
    });
    driver.Code().ShowMessage(u"Enter a number between 0 and 255.");
    // The unannounced change made while the message is open must not last: the control must show
    // "255" again, and no Change may be raised.
    return std::string(written ? "" : "the change never came while the message was open; ") +
           CheckText(driver, txtd(0), u"255") +
           (recorder.changes.empty() ? "" : "Change events: expected none, got " + Listed(recorder.changes));
}

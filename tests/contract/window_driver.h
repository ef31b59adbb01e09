#pragma once

#include "brenlo_form.h"
#include "controls.h"
#include "native_controls.h"
#include "route_cases.h"
#include "types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a window does for the contract suite: everything through its native
// controls, as a user, a program or a screen reader would.
class WindowDriver {
public:
    virtual ~WindowDriver() = default;

    // What the window's code calls: the form run time.
    virtual Controls& Code() = 0;
    // Puts the focus in the box and selects in it.
    virtual void Select(Box box, Selection selection) = 0;
    // The focus leaves the box that has it and comes back to it, as it does
    // around a message or when the window is activated again.
    virtual void LeaveAndComeBack() = 0;
    // Carries out a route on the box that has the focus.
    virtual void Carry(Act act, std::u16string_view input) = 0;
    // An assistive tool or another program writes the whole text of a box,
    // in-process, wherever the focus is.
    virtual void WriteFromOutside(Box box, std::u16string_view text) = 0;
    // Runs `act` while the next message that the window's code shows is
    // open, then closes the message as its user would.
    virtual void WhileNextMessageOpen(std::function<void()> act) = 0;
    // Read from the native control, not from the run time.
    virtual Text NativeText(Box box) = 0;
    virtual Selection NativeSelection(Box box) = 0;

    // Which window this is: a case says which windows cannot carry it out.
    [[nodiscard]] virtual Window Which() const = 0;
    // Whether Carry carries out `act`. Every driver has the first seven; one
    // that has more says so. A case whose act the driver lacks fails, naming
    // it, rather than passing on a text that nothing touched.
    [[nodiscard]] virtual bool Carries(Act act) const { return act <= Act::TypeThenUndo; }
    // Another program inserts `text` at unit `at` of the box, wherever the
    // caret is (Act::OutsideInsert).
    virtual void InsertFromOutside(Box /*box*/, std::size_t /*at*/, std::u16string_view /*text*/) {}
    // The control's text becomes `text` by a route that no event announces
    // (Act::BehindThenType); then the window's own notice of a changed text
    // comes, where the window has one.
    virtual void WriteBehind(Box /*box*/, std::u16string_view /*text*/) {}
};

// The reason a case is not carried out on the driver's window, or nothing.
const char* WhySkipped(const RouteCase& route, const WindowDriver& driver);

// "txtd(1)": a box as the suite's reports name it.
std::string BoxName(Box box);

// Records the Change and GotFocus events that reach the window's code.
class ChangeRecorder final : public FormHandlers {
public:
    void txtd_Change(Integer Index) override { changes.push_back(BoxName(txtd(Index))); }
    void txtd_GotFocus(Integer Index) override { gotFocus.push_back(BoxName(txtd(Index))); }
    void txtH_Change(Integer Index) override {
        changes.push_back(BoxName(txtH(Index)));
        if (answerHex) {
            answerHex(txtH(Index));
        }
    }
    void txtH_GotFocus(Integer Index) override { gotFocus.push_back(BoxName(txtH(Index))); }

    std::vector<std::string> changes;
    std::vector<std::string> gotFocus;
    // What the code answers a hex box's Change with, such as the upper-case
    // write-back of the hex handler.
    std::function<void(Box)> answerHex;
};

// A write of the window's code and what must follow it.
struct WriteCase {
    const char* name;
    Box box;
    std::u16string_view before;
    Selection selection;
    std::u16string_view written;
    int changes;  // raised inside the call
    Selection selectionAfter;
};

// clang-format off
inline constexpr WriteCase kWriteCases[] = {
    {"the same text raises nothing", txtd(1), u"12", {1, 1}, u"12", 0, {1, 1}},
    {"another text raises one Change", txtd(1), u"12", {2, 2}, u"34", 1, {2, 2}},
    {"a rewrite of the same length keeps the selection", txtH(1), u"ab", {0, 1}, u"AB", 1, {0, 1}},
    {"a write of another length puts the caret at the end", txtH(1), u"ab", {0, 1}, u"1e999", 1, {5, 5}},
    {"a text past MaxLength goes in whole", txtd(1), u"", {0, 0}, u"1\r\n2\U0001F600", 1, {6, 6}},
};
// clang-format on

// Each runs one case on a fresh window bound to `recorder`: what went wrong,
// or nothing.
std::string RunRouteCase(WindowDriver& driver, ChangeRecorder& recorder, const RouteCase& route);
std::string RunWriteCase(WindowDriver& driver, ChangeRecorder& recorder, const WriteCase& write);
// GotFocus comes once for each box the focus enters, and not when it only
// comes back.
std::string RunFocusCase(WindowDriver& driver, ChangeRecorder& recorder);

// A write from outside into a box without the focus is an edit of that box:
// its column leads for the edit (a GotFocus for it before its Change), and
// the box with the focus leads again after it.
std::string RunOutsideLeadCase(WindowDriver& driver, ChangeRecorder& recorder);
// While a message is open no box changes: writes from outside are refused.
std::string RunMessageCase(WindowDriver& driver, ChangeRecorder& recorder);

// The cases on the window as a whole, each run on a fresh window.
struct WindowCase {
    const char* name;
    std::string (*run)(WindowDriver& driver, ChangeRecorder& recorder);
};

// The program's upper-case write-back joins the user's edit in the box's
// undo history: one undo takes back both, one redo brings back both.
std::string RunAnswerUndoCase(WindowDriver& driver, ChangeRecorder& recorder);
// A write refused while a message is open, or a write put back, leaves the
// history as it was: the user's step before it can still be undone.
std::string RunRefusedWriteUndoCase(WindowDriver& driver, ChangeRecorder& recorder);

// An undo gives back the selection that the undone edit replaced.
std::string RunUndoSelectionCase(WindowDriver& driver, ChangeRecorder& recorder);
// A change of a control's text that no route announced, while a message is
// open, is taken back against the box's text, not against the changed one.
std::string RunBehindWhileMessageCase(WindowDriver& driver, ChangeRecorder& recorder);

inline constexpr WindowCase kWindowCases[] = {
    {"GotFocus only when the focus enters", RunFocusCase},
    {"a write from outside leads its column", RunOutsideLeadCase},
    {"no box changes while a message is open", RunMessageCase},
    {"an undo takes back the program's answer with the edit", RunAnswerUndoCase},
    {"a refused write leaves the undo history", RunRefusedWriteUndoCase},
    {"an undo gives the selection back", RunUndoSelectionCase},
    {"an unannounced deletion while a message is open is taken back", RunBehindWhileMessageCase},
};

// The characters of a typed input, one key each: a surrogate pair and a CR LF
// (Enter) are one key.
std::vector<std::u16string_view> Keys(std::u16string_view input);

// A case's name as a test framework's identifier: "a_key_into_a_full_box".
std::string CaseId(const char* name);

// "12\r\n" for a test's report.
std::string Shown(std::u16string_view text);

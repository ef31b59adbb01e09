#pragma once

#include "types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A selection in a box, in UTF-16 units of its text with every line break as
// CR LF; anchor and position are equal for a bare caret.
struct Selection {
    std::size_t anchor = 0;
    std::size_t position = 0;

    friend bool operator==(const Selection&, const Selection&) = default;
};

// What a write of the window's own does to the box's undo history.
enum class WriteKind : std::uint8_t {
    Answer,   // answers the user's edit being handled (the upper-case write-back): joins its step
    Own,      // any other write of the program's: nothing is left to undo, as after SetWindowText
    PutBack,  // gives back the text the code saw after a change it refused: the history stays
    Edit,     // carries out an edit that the run time admitted and recorded in the box's document
};

// What a backend offers the form run time: a few operations on the native
// controls that it made from the window description, each control named by
// its place in the description's list. The run time keeps every rule of the
// boxes; a backend only carries out what it is asked.
class NativeControls {
public:
    // Replaces the units [from, to) of a box's text; `kind` says what it does
    // to the box's undo history (BoxHistory::Written).
    virtual void ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                              WriteKind kind) = 0;
    // The control's text as it shows it, every line break as CR LF.
    [[nodiscard]] virtual Text BoxText(std::size_t control) = 0;
    // Whether the control shows `text`: asked before every edit, so a
    // control that can answer without a copy says so.
    [[nodiscard]] virtual bool BoxShows(std::size_t control, std::u16string_view text) {
        return BoxText(control) == text;
    }
    virtual Selection BoxSelection(std::size_t control) = 0;
    virtual void SelectInBox(std::size_t control, Selection selection) = 0;
    // The clipboard's text, and a cut's text put on it, in the platform's
    // own line breaks.
    [[nodiscard]] virtual Text ClipboardText() = 0;
    virtual void SetClipboardText(std::u16string_view text) = 0;
    virtual void PaintSwatch(std::size_t control, Colour colour) = 0;
    // Modal: returns once the user has closed the message.
    virtual void ShowMessageBox(const Text& title, const Text& text) = 0;
    // Closes the open message as its OK button would.
    virtual void CloseMessageBox() = 0;
    virtual void FocusControl(std::size_t control) = 0;
    // After a run-time error: the program is to end with `exitCode` when its
    // window closes; the run time closes it once the failed event returned.
    virtual void EndProgram(int exitCode) = 0;
    // Closes the window, after the event being handled, and with it the
    // program. The run time asks only when none of the window's code runs.
    virtual void CloseWindow() = 0;

protected:
    ~NativeControls() = default;
};

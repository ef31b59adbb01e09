#pragma once

#include "key_meaning.h"
#include "types.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string_view>

class FormRuntime;

// An edit control taken over through its window procedure, as a translator:
// every route by which text enters or leaves it (typed characters,
// WM_UNICHAR, an input method's commit and pre-edit, the edit keys, pasting,
// cuts, undo, EM_REPLACESEL, another program's WM_SETTEXT) is handed to the
// run time, which keeps the box's text, selection and undo history and
// writes the control. The control's own undo is never used. After any other
// message the control's text may differ: the run time reconciles it with the
// box's document. A limit another program sets changes nothing; a read-only
// flag it sets is reported. Screen readers get the text given by
// SetAccessibleText.
class TextBox final {
public:
    // `place`: the box's place in the window description; `maxLength` is
    // only reported, to a program that asks for the limit.
    TextBox(HWND edit, FormRuntime& runtime, std::size_t place, int maxLength);
    ~TextBox();
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // The run time's write of the units [from, to).
    void Write(std::size_t from, std::size_t to, std::u16string_view text);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The messages that put text in or take it out; nothing when not one.
    std::optional<LRESULT> HandleEdit(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> HandleKey(WPARAM key);
    // What an input method tells the box; nothing when the message is not its.
    std::optional<LRESULT> HandleInputMethod(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Original(UINT message, WPARAM wParam, LPARAM lParam);
    // Any other message goes to the edit control, and the run time then
    // reconciles whatever it changed on its own.
    LRESULT PassOn(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Character(UINT message, char16_t unit, LPARAM lParam);
    LRESULT UnicodeCharacter(WPARAM codePoint, LPARAM lParam);
    // Tells the run time where the user's selection is, before an edit: the
    // edit control announces no move of it.
    void ReportSelection();
    void Type(Text typed);
    void Press(KeyPress press);
    [[nodiscard]] bool ReadOnly() const;
    // At `place` on the screen, or where the menu key puts it.
    void ShowContextMenu(LPARAM place);

    HWND hwnd_;
    WNDPROC original_;
    FormRuntime& runtime_;
    std::size_t place_;
    int maxLength_;
    char16_t pendingHighSurrogate_ = 0;  // the first half of a typed pair
    bool reconciling_ = false;           // the run time reads and writes the control
};

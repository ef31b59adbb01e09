#pragma once

#include "types.h"

#include <windows.h>

#include <optional>
#include <string_view>

// An edit control taken over through its window procedure, so that every
// route by which text enters it (typed characters, input-method results,
// Enter, pasting, EM_REPLACESEL) takes only what fits whole within the box's
// limit, and so that its undo outlives the window's own rewrites of the text.
// Text set with WM_SETTEXT by another program reaches the parent as a change
// notice, as it would from a single-line box. Screen readers get the text
// given by SetAccessibleText.
class TextBox final {
public:
    explicit TextBox(HWND edit);
    ~TextBox();
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // The window's own write. One that answers the user's edit of this box
    // (upper-casing it, say) keeps the text from before that edit for undo;
    // any other write leaves nothing to undo, as SetWindowText does.
    [[nodiscard]] BOOL Write(const Text& text, bool joinsUserEdit);

private:
    struct Snapshot {
        Text text;
        DWORD selectionStart;
        DWORD selectionEnd;
    };

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Original(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Character(UINT message, char16_t unit, LPARAM lParam);
    void Replace(Text text, bool typed);
    LRESULT Edit(UINT message, WPARAM wParam, LPARAM lParam, bool typed);
    void Undo();
    void NotifyChange();
    [[nodiscard]] Snapshot Current();

    HWND hwnd_;
    WNDPROC original_;
    char16_t pendingHighSurrogate_ = 0;  // the first half of a typed pair
    std::optional<Snapshot> undo_;       // the text before the last edit
    bool typing_ = false;                // the last edit was typing, which later typing continues
    DWORD typedEnd_ = 0;                 // where that typing left the caret
    bool writing_ = false;
};

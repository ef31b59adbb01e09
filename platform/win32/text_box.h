#pragma once

#include "admission.h"
#include "types.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

// An edit control taken over through its window procedure: every route by
// which text enters or leaves it (typed characters, input-method results,
// Enter, pasting, EM_REPLACESEL, another program's WM_SETTEXT, deletions,
// cuts, undo) is put to Admit, and what Admit lets in is what the control is
// told to do; its undo outlives the window's own rewrites of the text, and
// its context menu offers Undo when that undo would act. Each change reaches
// the parent as a change notice, as it would from a single-line box. A limit
// another program sets changes nothing; a read-only flag it sets stops the
// user's routes. Screen readers get the text given by SetAccessibleText.
class TextBox final {
public:
    // `maxLength` is only reported, to a program that asks for the limit.
    TextBox(HWND edit, BoxAdmission admission, int maxLength);
    ~TextBox();
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // The window's own write of the units [from, to). One that answers the
    // user's edit of this box (upper-casing it, say) keeps the text from
    // before that edit for undo; any other write leaves nothing to undo, as
    // SetWindowText does.
    void Write(std::size_t from, std::size_t to, std::u16string_view text, bool joinsUserEdit);

private:
    struct Snapshot {
        Text text;
        DWORD selectionStart;
        DWORD selectionEnd;
    };

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The messages that put text in or take it out; nothing when not one.
    std::optional<LRESULT> HandleEdit(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Original(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Character(UINT message, char16_t unit, LPARAM lParam);
    // Puts what replaces the selection to Admit and carries out its answer.
    void Enter(EntryRoute route, Text inserted);
    // The same for the user's routes, which a read-only box refuses.
    void EnterByUser(EntryRoute route, Text inserted);
    [[nodiscard]] bool ReadOnly() const;
    // A deletion, or a cut that also copies what it takes.
    void Remove(Deletion deletion, bool cut);
    void SetFromOutside(const char16_t* units);
    void Apply(Snapshot before, const TextEdit& edit, bool typed);
    void Undo();
    // At `place` on the screen, or where the menu key puts it.
    void ShowContextMenu(LPARAM place);
    // Whether Undo would change the text now.
    [[nodiscard]] bool UndoAllowed();
    void NotifyChange();
    [[nodiscard]] Snapshot Current();

    HWND hwnd_;
    WNDPROC original_;
    BoxAdmission admission_;
    int maxLength_;
    char16_t pendingHighSurrogate_ = 0;  // the first half of a typed pair
    std::optional<Snapshot> undo_;       // the text before the last edit
    bool typing_ = false;                // the last edit was typing, which later typing continues
    DWORD typedEnd_ = 0;                 // where that typing left the caret
};

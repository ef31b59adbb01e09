#pragma once

#include "admission.h"
#include "box_history.h"
#include "types.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// An edit control taken over through its window procedure: every route by
// which text enters or leaves it (typed characters, WM_UNICHAR, input-method
// results, Enter, pasting, EM_REPLACESEL, another program's WM_SETTEXT,
// deletions by character or word, cuts, undo) is put to Admit, and what Admit
// lets in is what the control is told to do. A change of the control's text
// that no route announced (a message the box does not know) is taken back and
// put to Admit as another program's write. Its undo is the shared history with
// an edit control's feel, one level that toggles, and its context menu offers
// Undo when that undo would act. Each change reaches the parent as a change
// notice, as it would from a single-line box. A limit another program sets
// changes nothing; a read-only flag it sets is reported, and Admit answers by
// it. Screen readers get the text given by SetAccessibleText.
class TextBox final {
public:
    // `maxLength` is only reported, to a program that asks for the limit;
    // `readOnlyChanged` hears another program's read-only flag.
    TextBox(HWND edit, BoxAdmission admission, int maxLength, std::function<void(bool readOnly)> readOnlyChanged);
    ~TextBox();
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // The window's own write of the units [from, to); `kind` says what it
    // does to the undo history.
    void Write(std::size_t from, std::size_t to, std::u16string_view text, WriteKind kind);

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
    std::optional<LRESULT> HandleKey(WPARAM key, LPARAM lParam);
    LRESULT Original(UINT message, WPARAM wParam, LPARAM lParam);
    // Any other message goes to the edit control, and a change of the text
    // that it made on its own is put to Admit.
    LRESULT Unannounced(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Character(UINT message, char16_t unit, LPARAM lParam);
    LRESULT UnicodeCharacter(WPARAM codePoint, LPARAM lParam);
    // An input method's result, whole, or nothing where there is none.
    std::optional<LRESULT> Composition(UINT message, WPARAM wParam, LPARAM lParam);
    // Puts what replaces the selection to Admit and carries out its answer.
    void Enter(EntryRoute route, Text inserted);
    void Propose(EntryRoute route, Snapshot before, TextEdit proposed);
    [[nodiscard]] bool ReadOnly() const;
    // A deletion, or a cut that also copies what it takes.
    void Remove(Deletion deletion, bool cut);
    void SetFromOutside(const char16_t* units);
    void Apply(const Snapshot& before, EntryRoute route, const TextEdit& edit);
    void StepHistory();
    // At `place` on the screen, or where the menu key puts it.
    void ShowContextMenu(LPARAM place);
    // Whether Undo would change the text now.
    [[nodiscard]] bool UndoAllowed();
    void NotifyChange();
    [[nodiscard]] Snapshot Current();
    // The control's text, asked of the control itself.
    [[nodiscard]] Text OwnText();

    HWND hwnd_;
    WNDPROC original_;
    BoxAdmission admission_;
    int maxLength_;
    std::function<void(bool)> readOnlyChanged_;
    char16_t pendingHighSurrogate_ = 0;  // the first half of a typed pair
    BoxHistory history_;
    Text announced_;  // the text after the last change that a route announced
};

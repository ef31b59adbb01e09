#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

// What a screen reader hears of a control: the name, description and value
// given here, and everything else from the system's own object for the control's
// class. The control's window procedure hands WM_GETOBJECT to
// AnswerObjectRequest, and where that has no answer (another object asked
// for, or the accessibility libraries missing) to its usual procedure; on
// WM_NCDESTROY it calls RemoveAccessibleText.
void SetAccessibleText(HWND control, std::u16string_view name, std::u16string_view description);
// A new value is announced to screen readers as a change of the control's value.
void SetAccessibleValue(HWND control, std::u16string_view value);
[[nodiscard]] std::optional<LRESULT> AnswerObjectRequest(HWND control, WPARAM wParam, LPARAM lParam) noexcept;
void RemoveAccessibleText(HWND control);

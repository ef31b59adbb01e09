#pragma once

#include <windows.h>

// The picture box: a tab stop that takes the focus when clicked and shows
// nothing but its background colour. It answers screen readers with the text
// given by SetAccessibleText, and with its colour in words as its value.
inline constexpr wchar_t kSwatchClass[] = L"BrenloPictureBox";

void RegisterSwatchClass(HINSTANCE instance);
void SetSwatchColour(HWND swatch, COLORREF colour);

#pragma once

#include <windows.h>

// The window's controls as the tests find them: the children stand in tab
// order, picC, the five labels, txtd(0..2), txtH(0..2).
inline HWND ChildAt(HWND form, int position) {
    HWND child = GetWindow(form, GW_CHILD);
    for (int i = 0; i < position && child != nullptr; ++i) {
        child = GetWindow(child, GW_HWNDNEXT);
    }
    return child;
}

inline HWND DecimalBox(HWND form, int row) {
    return ChildAt(form, 6 + row);
}

inline HWND HexBox(HWND form, int row) {
    return ChildAt(form, 9 + row);
}

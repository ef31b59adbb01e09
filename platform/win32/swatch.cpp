/*
 * Implements a window class that paints its whole client area in one colour, kept for each window
 * in a table, falling back to the button-face colour when none is stored. RegisterSwatchClass runs
 * before any such window is made; SetSwatchColour stores a colour, gives screen readers its spoken
 * form and repaints. Every message first passes the message gate's refusal check. At WM_NCDESTROY
 * the colour, accessible text and gate enrolment go with the window.
 */
#include "swatch.h"

#include "accessible_control.h"
#include "message_gate.h"
#include "spoken_colour.h"
#include "win32_calls.h"
#include "window_table.h"

namespace {

// Each thread has its own table, so only windows made on this thread are found.
thread_local WindowTable<COLORREF> colours;

COLORREF ColourOf(HWND swatch) {
    const COLORREF* colour = colours.Find(swatch);
    return colour != nullptr ? *colour : GetSysColor(COLOR_BTNFACE);
}

LRESULT CALLBACK SwatchProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const std::optional<LRESULT> refused = MessageGate::Refusal(WindowKind::Swatch, message, wParam)) {
        return *refused;
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(hwnd, &paint)) {
            SetDCBrushColor(dc, ColourOf(hwnd));
            FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
            EndPaint(hwnd, &paint);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers every pixel
    case WM_LBUTTONDOWN:
        // The focus change sends WM_SETFOCUS, which tells the parent below.
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        // Tells the window where the focus is, as an edit control does.
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), EN_SETFOCUS),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case WM_GETOBJECT:
        if (const auto answer = AnswerObjectRequest(hwnd, wParam, lParam)) {
            return *answer;
        }
        break;
    case WM_NCDESTROY:
        RemoveAccessibleText(hwnd);
        // Dropped at the window's last message, so a reused handle finds no old colour.
        colours.Remove(hwnd);
        MessageGate::Withdraw(hwnd);
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterSwatchClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = SwatchProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kSwatchClass;
    // A class already registered by an earlier call is not an error.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        ThrowLastError("RegisterClassExW");
    }
}

void SetSwatchColour(HWND swatch, COLORREF colour) {
    colours.Add(swatch, colour);
    SetAccessibleValue(swatch, SpokenColour(colour));  // COLORREF has Colour's layout
    // No erase is asked for: WM_PAINT fills every pixel anyway.
    Checked(InvalidateRect(swatch, nullptr, FALSE), "InvalidateRect");
}

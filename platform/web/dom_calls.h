#pragma once

#include <cstddef>

// The page's primitives, written in JavaScript (dom_calls.js): each makes or
// changes one element, decides nothing, and names a control by its place in
// the window description. Texts pass as UTF-16 units and their count, in the
// browser's own form (a line break is one LF).
extern "C" {
void brenlo_dom_form(const char16_t* title, std::size_t titleLength, const char16_t* caption, std::size_t captionLength,
                     int width, int height);
// kind: 0 text box, 1 label, 2 picture box. align: 0 left, 1 right, 2 centre.
void brenlo_dom_control(int control, int kind, int left, int top, int width, int height, int align, int focusable);
void brenlo_dom_font(int control, const char16_t* face, std::size_t faceLength, int pixelHeight, int weight, int italic,
                     int underline, int strikeOut);
void brenlo_dom_accessible(int control, const char16_t* name, std::size_t nameLength, const char16_t* description,
                           std::size_t descriptionLength);
void brenlo_dom_caption(int control, const char16_t* text, std::size_t length);
void brenlo_dom_replace(int control, int from, int to, const char16_t* text, std::size_t length);
// Writes the selection's start, end and whether it runs backwards.
void brenlo_dom_selection(int control, int* startEndBackward);
void brenlo_dom_select(int control, int start, int end, int backward);
void brenlo_dom_paint(int control, int red, int green, int blue);
void brenlo_dom_focus(int control);
// Modal: returns once the message is closed (Asyncify suspends the caller).
void brenlo_dom_message(const char16_t* title, std::size_t titleLength, const char16_t* text, std::size_t length);
void brenlo_dom_end(int exitCode);
}

#pragma once

#include <cstddef>

// The page's primitives, written in JavaScript (dom_calls.js): each changes
// one element, decides nothing, and names a control by its place in
// the window description. Texts pass as UTF-16 units and their count, in the
// browser's own form (a line break is one LF).
extern "C" {
// The page already shows the window, written from the same description when
// it was built (page_markup.h): the page takes over its `controls` elements.
void brenlo_dom_attach(int controls);
// The program is ready: the boxes take input from now on.
void brenlo_dom_ready();
// A box's text as the element holds it: its length, then its units.
std::size_t brenlo_dom_length(int control);
void brenlo_dom_text(int control, char16_t* out);
void brenlo_dom_replace(int control, int from, int to, const char16_t* text, std::size_t length);
// Writes the selection's start, end and whether it runs backwards.
void brenlo_dom_selection(int control, int* startEndBackward);
void brenlo_dom_select(int control, int start, int end, int backward);
// `spoken`: the colour in words, for the live region; `described`: the
// swatch's accessible description with it.
void brenlo_dom_paint(int control, int red, int green, int blue, const char16_t* spoken, std::size_t length,
                      const char16_t* described, std::size_t describedLength);
void brenlo_dom_focus(int control);
// A cut's text, for the clipboard of the cut event being handled; none when
// the browser put it there itself (a cut held before the program was ready).
void brenlo_dom_clipboard(const char16_t* text, std::size_t length);
// Modal: returns once the message is closed (Asyncify suspends the caller).
void brenlo_dom_message(const char16_t* title, std::size_t titleLength, const char16_t* text, std::size_t length);
void brenlo_dom_end(int exitCode);
}

#pragma once

#include "types.h"

#include <string>

// The two control arrays of text boxes; member i of each belongs to row i.
enum class BoxArray : std::uint8_t { txtd, txtH };

enum class BoxEvent : std::uint8_t { Change, GotFocus };

struct Box {
    BoxArray array;
    Integer Index;

    friend bool operator==(const Box&, const Box&) = default;
};

// txtd(i) and txtH(i): the boxes as the program writes them.
constexpr Box txtd(Integer Index) {
    return {BoxArray::txtd, Index};
}
constexpr Box txtH(Integer Index) {
    return {BoxArray::txtH, Index};
}

// "txtd(1)": a box as the program names it.
std::string NameOf(Box box);

// What the window's code may do to its controls. Every operation reports a
// failure (such as an Index with no member) as a RuntimeError.
class Controls {
public:
    // The box's text as it stands; the reference lasts until the text changes.
    virtual const Text& GetText(Box box) = 0;
    // Runs the box's Change handler before returning, and only when `text`
    // differs from what the box held.
    virtual void SetText(Box box, const Text& text) = 0;
    // The background colour of the swatch picC.
    virtual void SetBackColour(Colour colour) = 0;
    // Modal: returns once the user has closed the message.
    virtual void ShowMessage(const Text& prompt) = 0;

protected:
    ~Controls() = default;
};

// The window's event handlers, as the platform delivers the boxes' events to
// them. Each receives the Index of the box that raised the event.
class FormHandlers {
public:
    virtual ~FormHandlers() = default;

    virtual void txtd_Change(Integer Index) = 0;
    virtual void txtd_GotFocus(Integer Index) = 0;
    virtual void txtH_Change(Integer Index) = 0;
    virtual void txtH_GotFocus(Integer Index) = 0;
};

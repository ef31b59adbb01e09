#pragma once

#include "types.h"

#include <cstdint>

// A control array of text boxes, as the window description numbers them; the
// application declares its members.
enum class BoxArray : std::uint8_t;

enum class BoxEvent : std::uint8_t { Change, GotFocus };

struct Box {
    BoxArray array;
    Integer Index;

    friend bool operator==(const Box&, const Box&) = default;
};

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

// The window's code as the platform holds it: the description's event
// bindings know its handlers.
class FormCode {
public:
    virtual ~FormCode() = default;
};

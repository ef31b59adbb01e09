#pragma once

#include "controls.h"
#include "types.h"

#include <optional>
#include <span>
#include <string_view>

// A window declared as data, from which each backend builds its window. Places
// and sizes are in twips from the top-left corner of the client area.
using Twips = int;

inline constexpr Twips kTwipsPerInch = 1440;

// Twips to pixels on a screen of `dotsPerInch`; 15 twips per pixel at 96.
constexpr int PixelsOf(Twips twips, int dotsPerInch = 96) {
    return twips * dotsPerInch / kTwipsPerInch;
}

enum class ControlClass : std::uint8_t { TextBox, Label, PictureBox };

enum class Alignment : std::uint8_t { LeftJustify, RightJustify, Center };

struct FontDescription {
    std::u16string_view face;
    int pixelHeight;  // at 96 dots per inch
    int weight;       // 400 regular, 700 bold
    bool italic;
    bool underline;
    bool strikeOut;
    int charSet;  // 0 is ANSI
};

struct ControlDescription {
    std::string_view name;
    std::optional<BoxArray> array{};  // the control array of a box that belongs to one
    std::optional<Integer> index{};   // the member index within a control array
    ControlClass kind;
    Twips left;
    Twips top;
    Twips width;
    Twips height;
    std::u16string_view text{};  // Text of a box, Caption of a label
    int tabIndex;
    Alignment alignment = Alignment::LeftJustify;
    bool multiLine = false;
    int maxLength = 0;                      // 0: no limit
    const FontDescription* font = nullptr;  // nullptr: the platform's default
    std::optional<Colour> backColour{};
    // What a screen reader says of the control.
    std::u16string_view accessibleName{};
    std::u16string_view accessibleDescription{};
};

// A box event and the handler it runs. The application makes `handler`, which
// calls its code's method: only it knows its code's class.
struct EventBinding {
    BoxArray array;
    BoxEvent event;
    void (*handler)(FormCode& code, Integer Index);
};

struct FormDescription {
    std::string_view name;
    std::u16string_view caption;
    Twips clientWidth;
    Twips clientHeight;
    std::span<const ControlDescription> controls;
    std::span<const EventBinding> events;
};

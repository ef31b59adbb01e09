#pragma once

#include "types.h"

#include <cstddef>
#include <string_view>

// A box's text as the program counts it, each line break the two units CR LF,
// and as a native control holds it, each line break one character: a page's
// text area keeps an LF, a Qt document a paragraph separator. Texts and the
// positions between them pass both ways here, for every window that keeps
// line breaks so.
class NativeText {
public:
    // `breaks`: the characters that the control keeps as a line break; the
    // first is the one it is given.
    explicit constexpr NativeText(std::u16string_view breaks) : breaks_(breaks) {}

    // CR LF, and a lone CR or LF, each become one break.
    [[nodiscard]] Text NativeOf(std::u16string_view text) const;
    // Every break the control holds is CR LF to the program.
    [[nodiscard]] Text ProgramOf(std::u16string_view native) const;

    // Where unit `unit` of the program's `text` stands in the control's form
    // of it; a unit between CR and LF stands before the break.
    static std::size_t NativePosition(std::u16string_view text, std::size_t unit);
    // The unit of the program's `text` where position `native` of the
    // control's form of it stands.
    static std::size_t UnitPosition(std::u16string_view text, std::size_t native);

private:
    std::u16string_view breaks_;
};

// A text area of a page keeps each line break as an LF.
inline constexpr NativeText kPageText{u"\n"};

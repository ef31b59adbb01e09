/*
 * Converts a box's text, and positions in it, between the program's form, where each break is CR
 * LF, and a control's form, where each break is one character from breaks_. NativeOf and ProgramOf
 * convert whole texts. The two position functions both read the program's text, so a caller
 * converts positions against the text the program holds.
 */
#include "native_text.h"

namespace {

bool CrLfAt(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
}

}  // namespace

Text NativeText::NativeOf(std::u16string_view text) const {
    Text native;
    native.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r' || text[at] == u'\n') {
            // Passes over the LF of a CR LF pair so that the pair yields one break: "a\r\nb"
            // becomes "a", a break, then "b".
            at += CrLfAt(text, at) ? 1 : 0;
            native += breaks_.front();
        } else {
            native += text[at];
        }
    }
    return native;
}

Text NativeText::ProgramOf(std::u16string_view native) const {
    Text text;
    text.reserve(native.size());
    for (const char16_t c : native) {
        if (breaks_.find(c) != std::u16string_view::npos) {
            text += u"\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

std::size_t NativeText::NativePosition(std::u16string_view text, std::size_t unit) {
    std::size_t native = 0;
    for (std::size_t at = 0; at < text.size(); ++at, ++native) {
        // next is the first unit past this character. In "a\r\nb", unit 3 gives 2. Unit 2, between
        // CR and LF, stops at the CR with native 1, before the break.
        const std::size_t next = at + (CrLfAt(text, at) ? 2 : 1);
        if (next > unit) {
            break;  // the unit is this character's, or stands between CR and LF: before it
        }
        at = next - 1;
    }
    return native;
}

std::size_t NativeText::UnitPosition(std::u16string_view text, std::size_t native) {
    std::size_t unit = 0;
    // Stops at the text's end, so a position past the control's end gives the text's size. In
    // "a\r\nb", native 2 steps unit 0 to 1, then to 3.
    for (std::size_t position = 0; position < native && unit < text.size(); ++position) {
        unit += CrLfAt(text, unit) ? 2 : 1;
    }
    return unit;
}

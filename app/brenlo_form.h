#pragma once

#include "controls.h"
#include "types.h"

#include <cstdint>

// The names that Brenlo's code and its window description share.

// The two control arrays of text boxes; member i of each belongs to row i.
enum class BoxArray : std::uint8_t { txtd, txtH };

// txtd(i) and txtH(i): the boxes as the program writes them.
constexpr Box txtd(Integer Index) {
    return {BoxArray::txtd, Index};
}
constexpr Box txtH(Integer Index) {
    return {BoxArray::txtH, Index};
}

// The window's event handlers, as the description binds the boxes' events to
// them. Each receives the Index of the box that raised the event.
class FormHandlers : public FormCode {
public:
    virtual void txtd_Change(Integer Index) = 0;
    virtual void txtd_GotFocus(Integer Index) = 0;
    virtual void txtH_Change(Integer Index) = 0;
    virtual void txtH_GotFocus(Integer Index) = 0;
};

// A handler as the description binds it: the platform holds the code as a
// FormCode, which only here is known to be a FormHandlers.
template <void (FormHandlers::*Handler)(Integer)>
void CallHandler(FormCode& code, Integer Index) {
    (static_cast<FormHandlers&>(code).*Handler)(Index);
}

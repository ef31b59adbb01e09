#include "admission.h"

#include "box_limits.h"

#include <algorithm>
#include <utility>

namespace {

// Whether the units at `at - 1` and `at` belong together.
bool SplitsPairAt(std::u16string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) {
        return false;
    }
    const char16_t before = text[at - 1];
    const char16_t after = text[at];
    return (before >= 0xD800 && before <= 0xDBFF && after >= 0xDC00 && after <= 0xDFFF) ||
           (before == u'\r' && after == u'\n');
}

// A range that cuts a pair in two takes the whole pair; a caret inside one
// stands after it.
void Widen(std::u16string_view text, TextEdit& edit) {
    edit.to = std::min(edit.to, text.size());
    edit.from = std::min(edit.from, edit.to);
    if (edit.from == edit.to && SplitsPairAt(text, edit.to)) {
        edit.from = ++edit.to;
        return;
    }
    if (SplitsPairAt(text, edit.from)) {
        --edit.from;
    }
    if (SplitsPairAt(text, edit.to)) {
        ++edit.to;
    }
}

// A box of one line keeps what comes before the first line break.
void KeepFirstLine(Text& inserted) {
    inserted.resize(std::min(inserted.find_first_of(u"\r\n"), inserted.size()));
}

}  // namespace

TextEdit ProposedDeletion(std::u16string_view text, std::size_t from, std::size_t to, Deletion deletion) {
    if (from == to && deletion == Deletion::Backwards) {
        from -= std::min<std::size_t>(from, 1);
    } else if (from == to && deletion == Deletion::Forwards) {
        to = std::min(to + 1, text.size());
    }
    return {from, to, {}};
}

TextEdit DifferenceOf(std::u16string_view before, std::u16string_view after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return {head, before.size() - tail, Text(after.substr(head, after.size() - head - tail))};
}

std::optional<Text> TypedCharacter(char16_t& pending, char16_t unit) {
    const char16_t high = std::exchange(pending, u'\0');
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pending = unit;
        return std::nullopt;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return high != 0 ? std::optional<Text>(Text{high, unit}) : std::nullopt;
    }
    return Text(1, unit);
}

std::optional<TextEdit> Admit(BoxRules box, std::u16string_view text, EntryRoute route, TextEdit proposed) {
    Widen(text, proposed);
    if (route == EntryRoute::Deleted) {
        proposed.inserted.clear();
    } else if (route != EntryRoute::History && proposed.inserted.find_first_of(u"\r\n") != Text::npos) {
        proposed.inserted = WithCrLfLineBreaks(proposed.inserted);
        if (!box.multiLine) {
            KeepFirstLine(proposed.inserted);
        }
    }
    const std::size_t length = text.size() - (proposed.to - proposed.from) + proposed.inserted.size();
    const std::size_t fits =
        FittingLength(proposed.inserted, RoomIn(text.size(), proposed.to - proposed.from, box.maxLength));
    switch (route) {
    case EntryRoute::Typed:
        if (fits < proposed.inserted.size()) {
            return std::nullopt;
        }
        break;
    case EntryRoute::History:
        // A step may bring back a text no longer than now, whatever put it there.
        if (fits < proposed.inserted.size() && length > text.size()) {
            return std::nullopt;
        }
        break;
    case EntryRoute::Pasted:
        // Where nothing fits nothing happens, so the selection is not lost.
        if (fits == 0 && !proposed.inserted.empty()) {
            return std::nullopt;
        }
        proposed.inserted.resize(fits);
        break;
    case EntryRoute::Outside:
        proposed.inserted.resize(fits);
        break;
    case EntryRoute::Deleted:
        break;
    }
    if (proposed.from == proposed.to && proposed.inserted.empty()) {
        return std::nullopt;
    }
    return proposed;
}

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

bool IsHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Halves that make no pair, such as a low half before its high one, are no
// characters: they are left out.
void DropLoneHalves(Text& inserted) {
    Text kept;
    for (std::size_t at = 0; at < inserted.size(); ++at) {
        if (IsHigh(inserted[at]) && at + 1 < inserted.size() && IsLow(inserted[at + 1])) {
            kept += inserted.substr(at++, 2);
        } else if (!IsHigh(inserted[at]) && !IsLow(inserted[at])) {
            kept += inserted[at];
        }
    }
    inserted = std::move(kept);
}

bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

// Makes `inserted` the text a route brings, as a box may take it: nothing
// for a deletion; a paste or a commit up to a NUL, as the clipboards end a
// text; no lone halves; every line break as CR LF, and none in a box of one
// line. False: the route brings a line break into a box of one line by a key.
bool TakeOffered(BoxRules box, EntryRoute route, Text& inserted) {
    if (route == EntryRoute::Deleted) {
        inserted.clear();
        return true;
    }
    if (route == EntryRoute::History) {
        return true;  // a text the box held before, whatever put it there
    }
    if (route == EntryRoute::Pasted || route == EntryRoute::Composed) {
        inserted.resize(std::min(inserted.find(u'\0'), inserted.size()));
    }
    // The common case, a text of plain characters, needs no copy.
    if (std::none_of(inserted.begin(), inserted.end(),
                     [](char16_t unit) { return IsHigh(unit) || IsLow(unit) || IsLineBreak(unit); })) {
        return true;
    }
    DropLoneHalves(inserted);
    if (std::none_of(inserted.begin(), inserted.end(), IsLineBreak)) {
        return true;
    }
    if (!box.multiLine && route == EntryRoute::Typed) {
        return false;  // Enter in a box of one line types nothing, even over a selection
    }
    inserted = WithCrLfLineBreaks(inserted);
    if (!box.multiLine) {
        KeepFirstLine(inserted);
    }
    return true;
}

}  // namespace

TextEdit ProposedDeletion(std::u16string_view text, std::size_t from, std::size_t to, Deletion deletion) {
    if (from != to) {
        return {from, to, {}};
    }
    switch (deletion) {
    case Deletion::Backwards:
        from -= std::min<std::size_t>(from, 1);
        break;
    case Deletion::Forwards:
        to = std::min(to + 1, text.size());
        break;
    case Deletion::WordBackwards:
        while (from > 0 && IsBlank(text[from - 1])) {
            --from;
        }
        while (from > 0 && !IsBlank(text[from - 1])) {
            --from;
        }
        break;
    case Deletion::WordForwards:
        while (to < text.size() && !IsBlank(text[to])) {
            ++to;
        }
        while (to < text.size() && IsBlank(text[to])) {
            ++to;
        }
        break;
    case Deletion::LineBackwards:
        while (from > 0 && text[from - 1] != u'\n') {
            --from;
        }
        break;
    case Deletion::LineForwards:
        while (to < text.size() && text[to] != u'\r' && text[to] != u'\n') {
            ++to;
        }
        break;
    case Deletion::Selection:
        break;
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

TextEdit DifferenceOf(std::u16string_view before, std::u16string_view after, std::size_t start, std::size_t end) {
    TextEdit edit = DifferenceOf(before, after);
    while (edit.from > start && edit.to > end) {
        const char16_t previous = before[edit.from - 1];
        if (edit.inserted.empty() && edit.from < edit.to && previous == before[edit.to - 1]) {
            // a deletion one unit further back takes the same units
        } else if (edit.from == edit.to && !edit.inserted.empty() && previous == edit.inserted.back()) {
            edit.inserted.pop_back();
            edit.inserted.insert(edit.inserted.begin(), previous);
        } else {
            break;
        }
        --edit.from;
        --edit.to;
    }
    return edit;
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
    // A place outside the text is no place to write: it does not move to the caret or the end.
    if (proposed.from > text.size() || proposed.to > text.size()) {
        return std::nullopt;
    }
    // A read-only box takes no route of its user's; programs still write it.
    if (box.readOnly && route != EntryRoute::Outside) {
        return std::nullopt;
    }
    if (!TakeOffered(box, route, proposed.inserted)) {
        return std::nullopt;
    }
    Widen(text, proposed);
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
    case EntryRoute::Composed:
        // Where nothing fits nothing happens, so the selection is not lost;
        // nor where nothing came (a clipboard with no text, or with only a
        // NUL or lone halves): a paste is no deletion. A commit is cut like
        // a paste: it is one text the user chose, and a character after one
        // that did not fit would make another text.
        if (fits == 0) {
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

/*
 * Basic text routines over UTF-16 units: slices from either end, a 1-based search, the length and
 * upper-casing. UpperUnit maps ASCII by arithmetic and looks any other unit up in a table of
 * pairs, leaving a unit without an entry as it is.
 */
#include "text_routines.h"

#include "runtime_error.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Pairs of a unit and its upper case; the lower_bound search below needs them in ascending order
// of the first unit.
constexpr std::pair<char16_t, char16_t> kUpperCase[] = {
#include "upper_case_table.inc"
};

char16_t UpperUnit(char16_t unit) {
    if (unit < 0x80) {
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
    }
    const auto* found = std::lower_bound(std::begin(kUpperCase), std::end(kUpperCase), unit,
                                         [](const auto& entry, char16_t u) { return entry.first < u; });
    return found != std::end(kUpperCase) && found->first == unit ? found->second : unit;
}

}  // namespace

Text LeftOf(std::u16string_view text, std::size_t count) {
    return Text(text.substr(0, count));
}

Text RightOf(std::u16string_view text, std::size_t count) {
    // min keeps the start at 0 when count passes the length: for 3 units and a count of 5 the
    // start is 3 - 3 = 0.
    return Text(text.substr(text.size() - std::min(count, text.size())));
}

Long FindIn(Long start, std::u16string_view searched, std::u16string_view sought) {
    if (start < 1) {
        throw RuntimeError(RuntimeError::InvalidProcedureCall, "Invalid procedure call or argument");
    }
    // Start 1 is index 0; for 3 units, one sought unit and start 5, from is 4, the loop never runs
    // and 0 comes back.
    const auto from = static_cast<std::size_t>(start) - 1;
    if (sought.size() == 1) {  // the usual case: a plain scan beats a substring search
        for (std::size_t at = from; at < searched.size(); ++at) {
            if (searched[at] == sought.front()) {
                return static_cast<Long>(at) + 1;
            }
        }
        return 0;
    }
    const auto found = searched.find(sought, from);
    return found == std::u16string_view::npos ? 0 : static_cast<Long>(found) + 1;
}

Long LengthOf(std::u16string_view text) {
    return static_cast<Long>(text.size());
}

Text UpperOf(std::u16string_view text) {
    Text upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperUnit);
    return upper;
}

#include "text_routines.h"

#include "runtime_error.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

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
    return Text(text.substr(text.size() - std::min(count, text.size())));
}

Long FindIn(Long start, std::u16string_view searched, std::u16string_view sought) {
    if (start < 1) {
        throw RuntimeError(RuntimeError::InvalidProcedureCall, "Invalid procedure call or argument");
    }
    const auto found = searched.find(sought, static_cast<std::size_t>(start) - 1);
    return found == std::u16string_view::npos ? 0 : static_cast<Long>(found) + 1;
}

Long LengthOf(std::u16string_view text) {
    return static_cast<Long>(text.size());
}

Text UpperOf(std::u16string_view text) {
    Text upper(text.size(), u'\0');
    std::transform(text.begin(), text.end(), upper.begin(), UpperUnit);
    return upper;
}

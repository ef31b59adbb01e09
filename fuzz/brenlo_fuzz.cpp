// Two ways in, chosen by the first byte: an arbitrary UTF-16 text given to Dec
// and ReadNumber, or an arbitrary sequence of focus moves and edits given to
// the handlers on the in-memory window.
#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "dec.h"
#include "fake_window.h"
#include "number_routines.h"
#include "text_routines.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

int HexDigit(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    return unit >= u'A' && unit <= u'F' ? unit - u'A' + 10 : -1;
}

// A hex box's value by the reading rule: the first and the last digit count.
// What typing `text` puts in: a half of a surrogate pair without its other
// half types nothing.
Text WithoutLoneHalves(const Text& text) {
    Text kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            kept += unit;
            kept += text[++i];
        } else if (!high && !low) {
            kept += unit;
        }
    }
    return kept;
}

int HexValue(const Text& text) {
    if (text.empty()) {
        return 0;
    }
    const int first = HexDigit(text.front());
    const int last = HexDigit(text.back());
    return first < 0 || last < 0 ? -1 : text.size() == 1 ? last : first * 16 + last;
}

void CheckText(const std::uint8_t* data, std::size_t size) {
    Text text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);

    const Integer value = Dec(text);
    Require(value >= -1 && value <= 255);
    Require(value == HexValue(text));

    // The shortcuts for plain digits must read exactly what the general path reads.
    const double number = ReadNumber(text);
    Require(!std::isnan(number));
    const double general = ReadNumberWithoutShortcuts(text);
    Require(number == general && std::signbit(number) == std::signbit(general));
    Require(UpperOf(text).size() == text.size());
}

// The swatch as the three decimal texts make it, each brought into 0 to 255.
Colour ExpectedSwatch(FakeWindow& window) {
    Colour colour = 0;
    for (Integer i = 0; i < 3; ++i) {
        const double value = ReadNumber(window.TextOf({BoxArray::txtd, i}));
        const double part = value > 255.0 ? 255.0 : value < 0.0 ? 0.0 : std::nearbyint(value);
        colour |= static_cast<Colour>(part) << (8 * i);
    }
    return colour;
}

struct Snapshot {
    Text texts[6];
    Colour swatch;
};

Snapshot Take(FakeWindow& window) {
    Snapshot snapshot{};
    for (int box = 0; box < 6; ++box) {
        snapshot.texts[box] = window.TextOf({static_cast<BoxArray>(box / 3), static_cast<Integer>(box % 3)});
    }
    snapshot.swatch = window.BackColour();
    return snapshot;
}

constexpr char16_t kTyped[] = u"0123456789abcdefABCDEFgGzZ+-.eE &Hh\r\n\t";

void CheckEdits(const std::uint8_t* data, std::size_t size) {
    FakeWindow window(BrenloWindow(), kBrenloTitle);
    Brenlo form(window);
    window.Bind(form);

    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        const std::uint8_t op = next();
        const Box box{static_cast<BoxArray>((op >> 1) % 6 / 3), static_cast<Integer>((op >> 1) % 6 % 3)};
        if ((op & 1) == 0) {
            window.Focus(box);
            continue;
        }
        Text typed;
        for (int length = next() % 5; length > 0; --length) {
            const std::uint8_t unit = next();
            typed += unit == 0xFF ? static_cast<char16_t>(next() << 8 | next())
                                  : kTyped[unit % (sizeof kTyped / sizeof kTyped[0] - 1)];
        }

        const Snapshot before = Take(window);
        const std::size_t messages = window.Messages().size();
        const std::size_t repaints = window.Repaints().size();
        // Every eighth edit is another program's write, which no MaxLength holds back.
        const bool outside = (op & 0x70) == 0x70;
        const bool taken = outside ? (window.SetText(box, typed), true) : window.Type(box, typed);

        Require(window.DeepestNesting() <= 2);
        if (window.Repaints().size() != repaints) {
            Require(window.BackColour() == ExpectedSwatch(window));
        }
        if (window.Messages().size() != messages) {
            const Snapshot after = Take(window);
            const int typedBox = static_cast<int>(box.array) * 3 + box.Index;
            for (int other = 0; other < 6; ++other) {
                Require(other == typedBox || after.texts[other] == before.texts[other]);
            }
            Require(after.swatch == before.swatch);
        } else if (taken && window.Repaints().size() != repaints) {
            // An accepted edit leaves its row in agreement.
            const Integer row = box.Index;
            const Text& decimal = window.TextOf({BoxArray::txtd, row});
            const Text& hex = window.TextOf({BoxArray::txtH, row});
            if (box.array == BoxArray::txtd) {
                Require(hex == HexOf(ReadNumberWithoutShortcuts(decimal)));
            } else {
                Require(hex == UpperOf(outside ? typed : WithoutLoneHalves(typed)));
                const int value = HexValue(hex);
                Require(value >= 0 && decimal == IntegerText(value));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        CheckText(data + 1, size - 1);
    } else {
        CheckEdits(data + 1, size - 1);
    }
    return 0;
}

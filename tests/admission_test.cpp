// What a box lets in, by route: the one policy that every window follows.
#include "admission.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Judging by the cases below, the first value is the most units the box holds (0 for no limit),
// the second whether it takes line breaks, and the third marks the box read-only.
constexpr BoxRules kDecimal{3, true};
constexpr BoxRules kHex{2, true};
constexpr BoxRules kOneLine{3, false};
constexpr BoxRules kUnlimited{0, true};
constexpr BoxRules kReadOnly{3, true, true};

// Renders units so a failure message is readable and comparing two renderings compares the units.
// CR and LF become escapes, ASCII stays as is, and any other unit shows as its decimal number, so
// 0xD83D shows as <55357>.
std::string Shown(std::u16string_view text) {
    std::string shown;
    for (const char16_t unit : text) {
        // A NUL is below 0x80, so it passes as a raw char; it still counts toward the string's
        // size and the comparison.
        shown += unit == u'\r'   ? std::string("\\r")
                 : unit == u'\n' ? std::string("\\n")
                 : unit < 0x80   ? std::string(1, static_cast<char>(unit))
                                 : "<" + std::to_string(unit) + ">";
    }
    return shown;
}

// Each case gives a box's rules, its current text, the route of the entry, the edit proposed and
// what Admit lets in, or nothing for a refusal. For example, pasting "1\n2\r3" into an empty box
// of three units turns the lone LF into CR LF. That takes all three units, so only "1\r\n" is let
// in. Typing is all or nothing, while a paste, a commit or another program's text is cut to fit.
TEST(Admit, LetsInWholeCutOrNothingByRoute) {
    struct Case {
        const char* what;
        BoxRules box;
        std::u16string_view text;
        EntryRoute route;
        TextEdit proposed;
        std::optional<TextEdit> admitted;
    };
    using R = EntryRoute;
    // An empty optional: the case expects the edit to be refused outright.
    const std::optional<TextEdit> nothing;
    // clang-format off
    const Case cases[] = {
        {"a key into a full box", kDecimal, u"255", R::Typed, {3, 3, u"1"}, nothing},
        {"a key over a selection", kDecimal, u"255", R::Typed, {0, 1, u"1"}, TextEdit{0, 1, u"1"}},
        {"a pair with one unit of room", kDecimal, u"25", R::Typed, {2, 2, u"\U0001F600"}, nothing},
        {"a pair with room", kDecimal, u"2", R::Typed, {1, 1, u"\U0001F600"}, TextEdit{1, 1, u"\U0001F600"}},
        {"Enter with two units of room", kDecimal, u"1", R::Typed, {1, 1, u"\r"}, TextEdit{1, 1, u"\r\n"}},
        {"Enter with one unit of room", kDecimal, u"12", R::Typed, {2, 2, u"\r\n"}, nothing},
        {"Enter in a box of one line", kOneLine, u"1", R::Typed, {1, 1, u"\n"}, nothing},
        {"a key at a caret inside a pair", kUnlimited, u"\U0001F600", R::Typed, {1, 1, u"1"}, TextEdit{2, 2, u"1"}},
        {"a key over half a CR LF", kUnlimited, u"1\r\n", R::Typed, {2, 3, u"x"}, TextEdit{1, 3, u"x"}},
        {"a paste cut to fit", kDecimal, u"", R::Pasted, {0, 0, u"1234"}, TextEdit{0, 0, u"123"}},
        {"a paste cut before a CR LF", kDecimal, u"", R::Pasted, {0, 0, u"12\r\n"}, TextEdit{0, 0, u"12"}},
        {"a paste's lone LF and CR", kDecimal, u"", R::Pasted, {0, 0, u"1\n2\r3"}, TextEdit{0, 0, u"1\r\n"}},
        {"a paste cut before a pair", kDecimal, u"1", R::Pasted, {1, 1, u"7\U0001F600"}, TextEdit{1, 1, u"7"}},
        {"a paste of which nothing fits", kHex, u"FF", R::Pasted, {0, 1, u"\r\n"}, nothing},
        {"a paste into a box of one line", kOneLine, u"", R::Pasted, {0, 0, u"1\r\n2"}, TextEdit{0, 0, u"1"}},
        {"a paste's separators and frame marks", kUnlimited, u"", R::Pasted, {0, 0, u"1\u20282\u20293\uFDD04\uFDD1"},
         TextEdit{0, 0, u"1\r\n2\r\n3\r\n4\r\n"}},
        {"a separator typed into a box of one line", kOneLine, u"1", R::Typed, {1, 1, u"\u2028"}, nothing},
        {"another program's text, cut", kDecimal, u"", R::Outside, {0, 0, u"1e999"}, TextEdit{0, 0, u"1e9"}},
        {"another program empties the box", kDecimal, u"12", R::Outside, {0, 2, u""}, TextEdit{0, 2, u""}},
        {"another program's pair that does not fit", kHex, u"F", R::Outside, {1, 1, u"\U0001F600"}, nothing},
        {"another program's text past a text over MaxLength", kDecimal, u"12345", R::Outside, {5, 5, u"6"}, nothing},
        {"undo past MaxLength", kDecimal, u"7", R::History, {0, 1, u"1e999"}, nothing},
        {"undo within MaxLength", kDecimal, u"25", R::History, {0, 2, u"255"}, TextEdit{0, 2, u"255"}},
        {"undo that shortens a text over MaxLength", kDecimal, u"123456", R::History, {0, 6, u"12345"}, TextEdit{0, 6, u"12345"}},
        {"Backspace after a CR LF", kDecimal, u"1\r\n", R::Deleted, {2, 3, u""}, TextEdit{1, 3, u""}},
        {"Delete before a CR LF", kDecimal, u"1\r\n", R::Deleted, {1, 2, u""}, TextEdit{1, 3, u""}},
        {"a cut that ends inside a pair", kDecimal, u"a\U0001F600", R::Deleted, {0, 2, u""}, TextEdit{0, 3, u""}},
        {"a cut that starts inside a pair", kDecimal, u"\U0001F600" u"a", R::Deleted, {1, 3, u""}, TextEdit{0, 3, u""}},
        {"a deletion of nothing", kDecimal, u"12", R::Deleted, {0, 0, u""}, nothing},
        {"a deletion in a box over MaxLength", kDecimal, u"12345", R::Deleted, {4, 5, u""}, TextEdit{4, 5, u""}},
        {"Enter over a selection in a box of one line", kOneLine, u"12", R::Typed, {0, 2, u"\r\n"}, nothing},
        {"a commit cut like a paste", kDecimal, u"1", R::Composed, {1, 1, u"a\U0001F600b"}, TextEdit{1, 1, u"a"}},
        {"a commit of which nothing fits", kDecimal, u"12", R::Composed, {2, 2, u"\U0001F600"}, nothing},
        {"a paste that a NUL ends", kDecimal, u"", R::Pasted, {0, 0, std::u16string(u"4\0" u"5", 3)}, TextEdit{0, 0, u"4"}},
        {"a paste of only a NUL", kDecimal, u"", R::Pasted, {0, 0, std::u16string(1, u'\0')}, nothing},
        {"an empty paste over a selection", kDecimal, u"255", R::Pasted, {0, 3, u""}, nothing},
        {"a paste of a NUL over a selection", kDecimal, u"255", R::Pasted, {0, 3, std::u16string(u"\0" u"7", 2)}, nothing},
        {"a paste of a lone half over a selection", kHex, u"FF", R::Pasted, {0, 2, u"\xD83D"}, nothing},
        {"an empty commit over a selection", kHex, u"FF", R::Composed, {0, 2, u""}, nothing},
        {"halves in the wrong order", kDecimal, u"1", R::Pasted, {1, 1, u"\xDE00\xD83D" u"2"}, TextEdit{1, 1, u"2"}},
        {"another program's lone half", kDecimal, u"1", R::Outside, {1, 1, u"\xD83D"}, nothing},
        {"a key of a lone half", kUnlimited, u"", R::Typed, {0, 0, u"\xDE00"}, nothing},
        {"another program inside a pair", kDecimal, u"\U0001F600", R::Outside, {1, 1, u"1"}, TextEdit{2, 2, u"1"}},
        {"another program past the end", kDecimal, u"12", R::Outside, {5, 5, u"1"}, nothing},
        {"a range that ends past the text", kDecimal, u"12", R::Deleted, {1, 3, u""}, nothing},
        {"a key into a read-only box", kReadOnly, u"1", R::Typed, {1, 1, u"2"}, nothing},
        {"a deletion in a read-only box", kReadOnly, u"1", R::Deleted, {0, 1, u""}, nothing},
        {"undo in a read-only box", kReadOnly, u"1", R::History, {0, 1, u"2"}, nothing},
        {"another program writes a read-only box", kReadOnly, u"1", R::Outside, {0, 1, u"2"}, TextEdit{0, 1, u"2"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The current text is needed as well as the rules: the room left, the pairs and CR LFs
        // that a range may split, and the length before an undo all come from it.
        const std::optional<TextEdit> admitted = Admit(c.box, c.text, c.route, c.proposed);
        // Presence is compared first, and the fields only when both sides hold a value, so a wrong
        // refusal does not read an empty optional.
        EXPECT_EQ(admitted.has_value(), c.admitted.has_value()) << c.what;
        if (admitted && c.admitted) {
            EXPECT_EQ(admitted->from, c.admitted->from) << c.what;
            EXPECT_EQ(admitted->to, c.admitted->to) << c.what;
            // Compared through Shown so that surrogate halves, CR, LF and NUL appear legibly in
            // the failure message.
            EXPECT_EQ(Shown(admitted->inserted), Shown(c.admitted->inserted)) << c.what;
        }
    }
}

// A window that learns only the new text proposes the smallest edit; where
// equal units make it ambiguous, the shared start wins.
TEST(DifferenceOf, ReplacesOnlyWhatDiffers) {
    // Each case gives the text before and after, and the smallest edit that turns one into the
    // other.
    struct Case {
        std::u16string_view before;
        std::u16string_view after;
        TextEdit edit;
    };
    // clang-format off
    const Case cases[] = {
        {u"1\r\n", u"1", {1, 3, u""}},
        {u"255", u"2755", {1, 1, u"7"}},
        {u"11", u"1", {1, 2, u""}},
        {u"ab", u"xy", {0, 2, u"xy"}},
        {u"12", u"12", {2, 2, u""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // With only the two texts, ties go to the shared start: "11" to "1" keeps the first 1 and
        // removes units 1 to 2. Equal texts give an empty edit at the end, here {2, 2}.
        EXPECT_EQ(DifferenceOf(c.before, c.after), c.edit) << Shown(c.before) << " -> " << Shown(c.after);
    }
}

// A window that knows where the edit was made places it there, within the
// run of equal units that makes it ambiguous.
TEST(DifferenceOf, StandsWhereTheEditWasMade) {
    // Each case also gives start and end, where the window saw the edit. The edit is placed there
    // within a run of equal units instead of after the longest shared start.
    struct Case {
        std::u16string_view before;
        std::u16string_view after;
        // For "FFF" to "FF", a mark of 1,1 removes the middle F, and a mark of 0,3 gives {2, 3},
        // the last F.
        std::size_t start, end;
        TextEdit edit;
    };
    // clang-format off
    const Case cases[] = {
        {u"FF", u"F", 0, 0, {0, 1, u""}},         // Delete at the start
        {u"FFF", u"FF", 1, 1, {1, 2, u""}},       // Delete in the middle
        {u"FFF", u"FF", 0, 1, {0, 1, u""}},       // Backspace after the first
        {u"FFF", u"FF", 0, 3, {2, 3, u""}},       // Backspace at the end
        {u"11", u"111", 0, 0, {0, 0, u"1"}},      // typed at the start
        {u"a12", u"a1212", 1, 1, {1, 1, u"12"}},  // two units typed after the a
        {u"a12", u"a1212", 3, 3, {3, 3, u"12"}},  // typed at the end: nothing further back
        {u"255", u"55", 0, 0, {0, 1, u""}},       // no run: as DifferenceOf
        {u"ab", u"xy", 0, 0, {0, 2, u"xy"}},      // a replacement stays
    };
    // clang-format on
    for (const Case& c : cases) {
        // The same comparison as above, with the place of the edit added to the failure message.
        EXPECT_EQ(DifferenceOf(c.before, c.after, c.start, c.end), c.edit)
            << Shown(c.before) << " -> " << Shown(c.after) << " at " << c.start << "," << c.end;
    }
}

// A typed unit arrives one at a time. A high half is held until a low half completes it, and a
// half with no partner yields nothing.
TEST(TypedCharacter, MakesEachPairOfHalvesOneCharacterAndDropsALoneHalf) {
    struct Case {
        std::u16string_view units;  // typed one at a time
        std::u16string_view typed;  // the characters they make, one after another
    };
    // clang-format off
    const Case cases[] = {
        {u"a1", u"a1"},
        {u"\xD83D\xDE00", u"\xD83D\xDE00"},
        {u"\xDE00", u""},                          // a low half alone
        {u"\xD83D" u"a", u"a"},                        // a high half that no low half follows
        {u"\xD83D\xD83C\xDF00", u"\xD83C\xDF00"},  // a second high half takes the first one's place
    };
    // clang-format on
    for (const Case& c : cases) {
        // Reset for each case; it carries a waiting high half from one call to the next within the
        // case.
        char16_t pending = 0;
        Text typed;
        for (const char16_t unit : c.units) {
            // No character yet, or a dropped half, appends nothing. In "\xD83D" "a", the high half
            // is held, then dropped when "a" arrives, so only "a" comes out.
            typed += TypedCharacter(pending, unit).value_or(Text());
        }
        EXPECT_EQ(Shown(typed), Shown(c.typed)) << Shown(c.units);
    }
}

}  // namespace

// Ctrl+Backspace and Ctrl+Delete take a word and the blanks beside it, a
// line deletion the line's units up to a line break; a selection is taken as
// it stands.
TEST(ProposedDeletion, AWordTakesTheBlanksBesideIt) {
    // Each case gives a text, the selection from and to, the kind of deletion, and the edit that
    // ProposedDeletion proposes. For "1 \r\n2" with the caret at 4, WordBackwards takes units 0 to
    // 4: the word, its blank and the CR LF before the caret. A line deletion stops at a line
    // break, so at the start or end of a line it proposes an empty range, such as {3, 3} or {1,
    // 1}.
    struct Case {
        std::u16string_view text;
        std::size_t from, to;
        Deletion deletion;
        TextEdit proposed;
    };
    using D = Deletion;
    // clang-format off
    const Case cases[] = {
        {u"255", 0, 0, D::WordForwards, {0, 3, u""}},
        {u"255", 3, 3, D::WordBackwards, {0, 3, u""}},
        {u"1 2", 0, 0, D::WordForwards, {0, 2, u""}},
        {u"1 2", 3, 3, D::WordBackwards, {2, 3, u""}},
        {u"1 \r\n2", 4, 4, D::WordBackwards, {0, 4, u""}},
        {u"12 3", 1, 1, D::WordForwards, {1, 3, u""}},
        {u"12", 2, 2, D::WordForwards, {2, 2, u""}},
        {u"12 3", 0, 2, D::WordBackwards, {0, 2, u""}},
        {u"12", 1, 1, D::Backwards, {0, 1, u""}},
        {u"12", 1, 1, D::Forwards, {1, 2, u""}},
        {u"1 2", 2, 2, D::LineBackwards, {0, 2, u""}},
        {u"1 2", 1, 1, D::LineForwards, {1, 3, u""}},
        {u"1\r\n23\r\n4", 4, 4, D::LineBackwards, {3, 4, u""}},
        {u"1\r\n23\r\n4", 4, 4, D::LineForwards, {4, 5, u""}},
        {u"1\r\n2", 3, 3, D::LineBackwards, {3, 3, u""}},
        {u"1\r\n2", 1, 1, D::LineForwards, {1, 1, u""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The failure message names the text and the caret's start, which is enough to tell the
        // cases apart.
        EXPECT_EQ(ProposedDeletion(c.text, c.from, c.to, c.deletion), c.proposed) << Shown(c.text) << " " << c.from;
    }
}

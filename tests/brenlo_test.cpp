#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_window.h"
#include "fake_window.h"
#include "runtime_error.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

constexpr Colour kWhite = 0xFFFFFF;
constexpr const char16_t* kDecimalMessage = u"Enter a number between 0 and 255.";
constexpr const char16_t* kHexMessage = u"Enter a number between 0 and FF.";

class BrenloTest : public ::testing::Test {
protected:
    BrenloTest() { window.Bind(form); }

    // The user enters `text` into a box, as a fresh focus and edit.
    void Enter(Box box, const Text& text) {
        window.Focus(box);
        window.Type(box, text);
    }

    void ExpectRow(Integer index, const Text& decimal, const Text& hex) {
        EXPECT_EQ(window.TextOf(txtd(index)), decimal) << "row " << index;
        EXPECT_EQ(window.TextOf(txtH(index)), hex) << "row " << index;
    }

    FakeWindow window{BrenloWindow(), kBrenloTitle, FakeWindow::Tracing::On};
    Brenlo form{window};
};

TEST_F(BrenloTest, StartsWithItsFirstValuesAndDecActiveFalse) {
    for (Integer i = 0; i < 3; ++i) {
        ExpectRow(i, u"255", u"FF");
    }
    EXPECT_EQ(window.BackColour(), kWhite);
    EXPECT_EQ(form.decActiveValue(), False);
}

TEST_F(BrenloTest, FocusSetsDecActiveAndChangesNothingElse) {
    window.Focus(txtd(2));
    EXPECT_EQ(form.decActiveValue(), True);
    window.Focus(txtd(2));  // the focus coming back to the box it left raises nothing
    EXPECT_EQ(form.decActiveValue(), True);
    window.Focus(txtH(0));
    EXPECT_EQ(form.decActiveValue(), False);
    EXPECT_EQ(window.Trace(), (Trace{"txtd_GotFocus(2)", "txtH_GotFocus(0)"}));
    EXPECT_EQ(window.BackColour(), kWhite);
    for (Integer i = 0; i < 3; ++i) {
        ExpectRow(i, u"255", u"FF");
    }
}

TEST_F(BrenloTest, WorkedExampleDecimalDirection) {
    Enter(txtd(1), u"25");
    Enter(txtd(2), u"0");
    window.Focus(txtd(1));
    window.Type(txtd(1), u"2");
    window.Type(txtd(1), u"25");
    ExpectRow(1, u"25", u"19");
    ExpectRow(2, u"0", u"0");
    window.ForgetRecords();

    window.Type(txtd(1), u"255");  // "5" typed at the end of "25"

    EXPECT_EQ(window.Trace(), (Trace{
                                  "txtd_Change(1) nesting 0",
                                  "SetText txtH(1) \"FF\"",
                                  "txtH_Change(1) nesting 1",  // returns at once: decActive is True
                                  "SetBackColour 00FFFF",
                              }));
    ExpectRow(0, u"255", u"FF");
    ExpectRow(1, u"255", u"FF");
    ExpectRow(2, u"0", u"0");
    EXPECT_EQ(window.DeepestNesting(), 1);
    EXPECT_EQ(window.Repaints(), (std::vector<Colour>{0x00FFFF}));
}

TEST_F(BrenloTest, WorkedExampleHexDirection) {
    window.Focus(txtH(0));
    window.ForgetRecords();

    window.Type(txtH(0), u"a");  // the whole "FF" selected and replaced

    EXPECT_EQ(window.Trace(), (Trace{
                                  "txtH_Change(0) nesting 0",
                                  "SetText txtH(0) \"A\"",
                                  "txtH_Change(0) nesting 1",
                                  "SetText txtH(0) \"A\" unchanged",
                                  "SetText txtd(0) \"10\"",
                                  "txtd_Change(0) nesting 2",  // returns at once: decActive is False
                                  "SetBackColour FFFF0A",
                                  "SetText txtd(0) \"10\" unchanged",
                                  "SetBackColour FFFF0A",
                              }));
    ExpectRow(0, u"10", u"A");
    EXPECT_EQ(window.DeepestNesting(), 2);
    EXPECT_EQ(window.Repaints(), (std::vector<Colour>{0xFFFF0A, 0xFFFF0A}));
    EXPECT_TRUE(window.Messages().empty());
}

struct EditCase {
    const char16_t* typed;
    const char16_t* typedBox;  // the box typed into, afterwards
    const char16_t* otherBox;  // the row's other box, afterwards
    const char16_t* message;   // nullptr: none
    Colour swatch;
    std::size_t repaints;
};

// Each case on a fresh window: the focus into `typedInto`, then one edit.
void ExpectEdits(Box typedInto, Box other, std::span<const EditCase> cases) {
    for (const EditCase& c : cases) {
        FakeWindow window(BrenloWindow(), kBrenloTitle);
        SCOPED_TRACE(testing::Message() << window.NameOf(typedInto) << " typed text of length "
                                        << std::u16string_view(c.typed).size() << " starting '"
                                        << static_cast<char>(c.typed[0]) << "'");
        Brenlo form(window);
        window.Bind(form);
        window.Focus(typedInto);

        window.Type(typedInto, c.typed);

        EXPECT_EQ(window.TextOf(typedInto), c.typedBox);
        EXPECT_EQ(window.TextOf(other), c.otherBox);
        EXPECT_EQ(window.Messages(), c.message ? std::vector<Text>{c.message} : std::vector<Text>{});
        EXPECT_EQ(window.BackColour(), c.swatch);
        EXPECT_EQ(window.Repaints().size(), c.repaints);
        for (const Integer row : {0, 1, 2}) {
            if (row != typedInto.Index) {
                EXPECT_EQ(window.TextOf(txtd(row)), u"255");
                EXPECT_EQ(window.TextOf(txtH(row)), u"FF");
            }
        }
    }
}

TEST_F(BrenloTest, DecimalColumnEdits) {
    const EditCase cases[] = {
        {u"0", u"0", u"0", nullptr, 0xFF00FF, 1},
        {u"15", u"15", u"F", nullptr, 0xFF0FFF, 1},
        {u"16", u"16", u"10", nullptr, 0xFF10FF, 1},
        {u"254", u"254", u"FE", nullptr, 0xFFFEFF, 1},
        {u"1e2", u"1e2", u"64", nullptr, 0xFF64FF, 1},
        {u"2.5", u"2.5", u"2", nullptr, 0xFF02FF, 1},  // ties to even, in the hex box and the swatch
        {u"3.5", u"3.5", u"4", nullptr, 0xFF04FF, 1},
        {u"", u"", u"0", nullptr, 0xFF00FF, 1},
        {u"abc", u"abc", u"0", nullptr, 0xFF00FF, 1},
        {u"-", u"-", u"0", nullptr, 0xFF00FF, 1},
        {u"1\r\n", u"1\r\n", u"1", nullptr, 0xFF01FF, 1},  // Enter after "1"
        {u"256", u"256", u"FF", kDecimalMessage, kWhite, 0},
        {u"-1", u"-1", u"FF", kDecimalMessage, kWhite, 0},
        {u"9e9", u"9e9", u"FF", kDecimalMessage, kWhite, 0},
        {u"-.1", u"-.1", u"FF", kDecimalMessage, kWhite, 0},
    };
    ExpectEdits(txtd(1), txtH(1), cases);
}

TEST_F(BrenloTest, HexColumnEdits) {
    const EditCase cases[] = {
        {u"F", u"F", u"15", nullptr, 0xFF0FFF, 1},
        {u"0F", u"0F", u"15", nullptr, 0xFF0FFF, 1},
        {u"80", u"80", u"128", nullptr, 0xFF80FF, 1},
        {u"", u"", u"0", nullptr, 0xFF00FF, 1},
        {u"ff", u"FF", u"255", nullptr, kWhite, 2},  // rewritten in upper case: ShowRGB runs twice
        {u"Ff", u"FF", u"255", nullptr, kWhite, 2},
        {u"a", u"A", u"10", nullptr, 0xFF0AFF, 2},
        {u"G", u"G", u"255", kHexMessage, kWhite, 0},
        {u"g", u"g", u"255", kHexMessage, kWhite, 0},  // a rejected text is not upper-cased
        {u"1G", u"1G", u"255", kHexMessage, kWhite, 0},
        {u" F", u" F", u"255", kHexMessage, kWhite, 0},
        {u"-1", u"-1", u"255", kHexMessage, kWhite, 0},
        {u"\r\n", u"\r\n", u"255", kHexMessage, kWhite, 0},  // Enter in an emptied box
    };
    ExpectEdits(txtH(1), txtd(1), cases);
}

TEST_F(BrenloTest, AWriteFromOutsideLeadsItsRowThenTheFocusLeadsAgain) {
    // Another program writes into the hex column while the user is in a
    // decimal box: the row follows the hex box, as if the user had typed there.
    window.Focus(txtd(0));
    window.Put(txtH(1), u"80");
    ExpectRow(1, u"128", u"80");
    EXPECT_EQ(window.BackColour(), 0xFF80FFU);
    // A bad text there gets the hex message and stays.
    window.Put(txtH(2), u"zz");
    EXPECT_EQ(window.Messages(), (std::vector<Text>{u"Enter a number between 0 and FF."}));
    ExpectRow(2, u"255", u"zz");
    // The decimal column leads again for the user's typing.
    window.Type(txtd(0), u"16");
    ExpectRow(0, u"16", u"10");
}

TEST_F(BrenloTest, BoxesRefuseTextBeyondTheirMaxLength) {
    window.Focus(txtd(0));
    EXPECT_FALSE(window.Type(txtd(0), u"2555"));
    window.Focus(txtH(0));
    EXPECT_FALSE(window.Type(txtH(0), u"FFF"));
    ExpectRow(0, u"255", u"FF");
    EXPECT_EQ(window.Trace(), (Trace{"txtd_GotFocus(0)", "txtH_GotFocus(0)"}));
}

TEST_F(BrenloTest, ARejectedTextIsReplacedByTheNextAcceptedEditInItsRow) {
    Enter(txtH(0), u"g");
    Enter(txtd(0), u"16");
    ExpectRow(0, u"16", u"10");

    Enter(txtd(2), u"300");
    EXPECT_EQ(window.BackColour(), 0xFFFF10U);  // not repainted by the rejected edit
    Enter(txtH(2), u"0A");
    ExpectRow(2, u"10", u"0A");
    EXPECT_EQ(window.Messages(), (std::vector<Text>{kHexMessage, kDecimalMessage}));
}

TEST_F(BrenloTest, RejectedDecimalTextsLeftInTheirBoxesCountAsTheNearerEnd) {
    Enter(txtd(0), u"9e9");
    Enter(txtd(2), u"-1");
    Enter(txtd(1), u"7");
    EXPECT_EQ(window.BackColour(), 0x0007FFU);  // red 255, green 7, blue 0

    Enter(txtd(0), u"1e5");
    Enter(txtH(1), u"80");
    EXPECT_EQ(window.BackColour(), 0x0080FFU);

    Enter(txtd(2), u"300");
    Enter(txtd(1), u"1");
    EXPECT_EQ(window.BackColour(), 0xFF01FFU);
    EXPECT_EQ(window.Messages().size(), 4U);
    ExpectRow(0, u"1e5", u"FF");
}

// Another program or an assistive tool can write a text of any length into a
// box; a value past the double range is out of range like any other.
TEST_F(BrenloTest, ADecimalTextBeyondTheDoubleRangeGetsTheDecimalMessage) {
    const Text tooLarge[] = {u"1e999", u"-1e999", Text(400, u'9'), u"1" + Text(399, u'0') + u".5"};
    for (const Text& text : tooLarge) {
        window.Focus(txtd(1));
        window.ForgetRecords();
        window.SetText(txtd(1), text);
        EXPECT_EQ(window.Messages(), std::vector<Text>{kDecimalMessage});
        EXPECT_TRUE(window.Repaints().empty());
        ExpectRow(1, text, u"FF");
    }
    // Left in its box, the text counts as the nearer end at the next repaint.
    Enter(txtd(0), u"7");
    EXPECT_EQ(window.BackColour(), 0xFFFF07U);
    window.SetText(txtd(1), u"-1e999");
    Enter(txtH(2), u"80");
    EXPECT_EQ(window.BackColour(), 0x800007U);
}

TEST_F(BrenloTest, AnIndexWithoutAMemberIsARuntimeError) {
    window.Focus(txtd(0));
    try {
        form.txtd_Change(3);
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), RuntimeError::NoSuchControl);
    }
}

}  // namespace

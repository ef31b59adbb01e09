/*
 * Tests the page side of the window: EscapedForPage escapes the characters that have meaning in
 * HTML and writes UTF-16 text as UTF-8, and WindowMarkup turns a form description into markup in
 * which each control's element is found by its data-control index. The form below holds a text
 * box, a label with its own font, and a picture box. Their sizes are given in units that the
 * markup divides by 15 to get pixels.
 */
#include "page_markup.h"
#include "window_description.h"

#include <gtest/gtest.h>

#include <string>

TEST(PageMarkup, TextIsEscapedAndWrittenAsUtf8) {
    // Each case pairs the UTF-16 input with the exact bytes the page must get.
    struct Case {
        const char16_t* text;
        const char* page;
    };
    // The non-ASCII rows cover characters of two, three and four UTF-8 bytes, the last one a
    // surrogate pair in UTF-16. The final row checks that an unpaired surrogate is replaced by a
    // three-byte sequence and that the text around it is kept.
    const Case cases[] = {
        {u"Red", "Red"},
        {u"<b>&\"x\"", "&lt;b&gt;&amp;&quot;x&quot;"},
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        // A lone surrogate has no UTF-8 form.
        {u"a\xD800"
         u"b",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapedForPage(c.text), c.page);
    }
}

namespace {

// The face holds both kinds of quote and a pair of angle brackets. The label's markup must drop
// the quotes and escape the brackets, which gives 'A b &lt;c&gt;'.
constexpr FontDescription kQuotedFace{.face = u"A \"b' <c>",
                                      .pixelHeight = 18,
                                      .weight = 700,
                                      .italic = false,
                                      .underline = true,
                                      .strikeOut = true,
                                      .charSet = 0};

// The controls are listed out of tab order on purpose: the label has tabIndex 0 but is second.
// Each position divides by 15 into pixels, so 150, 300, 615 and 420 become 10, 20, 41 and 28. The
// text box's text starts with a line break, to exercise the leading break a text area drops.
constexpr ControlDescription kControls[] = {
    {.name = "box",
     .kind = ControlClass::TextBox,
     .left = 150,
     .top = 300,
     .width = 615,
     .height = 420,
     .text = u"\r\n1\r\n",
     .tabIndex = 1,
     .alignment = Alignment::RightJustify,
     .multiLine = true,
     .accessibleName = u"First <box>",
     .accessibleDescription = u"Digits & more"},
    {.name = "label",
     .kind = ControlClass::Label,
     .left = 0,
     .top = 0,
     .width = 855,
     .height = 285,
     .text = u"R&D",
     .tabIndex = 0,
     .font = &kQuotedFace},
    {.name = "swatch",
     .kind = ControlClass::PictureBox,
     .left = 15,
     .top = 30,
     .width = 45,
     .height = 60,
     .tabIndex = 2,
     .backColour = 0x563412},
};

// The caption's ampersand must be escaped in the title. The client size of 1500 by 750 becomes 100
// by 50 pixels.
constexpr FormDescription kForm{
    .name = "form", .caption = u"A & B", .clientWidth = 1500, .clientHeight = 750, .controls = kControls, .events = {}};

// The element of `control`, from its opening tag to the end of its line.
std::string ElementOf(const std::string& markup, int control) {
    // Goes back from the attribute to the '<' that opens the tag, then forward to the first
    // newline after the tag's '>'. A text area's text after a line break therefore falls outside
    // the result, which is why its content is checked against the whole markup instead.
    const std::size_t at = markup.find("data-control=\"" + std::to_string(control) + "\"");
    EXPECT_NE(at, std::string::npos) << control;
    const std::size_t start = markup.rfind('<', at);
    return markup.substr(start, markup.find('\n', markup.find('>', at)) - start);
}

}  // namespace

TEST(PageMarkup, EachControlStandsInPixelsWithItsPlaceTextAndNames) {
    const std::string markup = WindowMarkup(kForm);
    EXPECT_NE(markup.find(">A &amp; B</div>"), std::string::npos);
    // Every pixel size is multiplied by the page's --s scale, so one factor can resize the whole
    // window.
    EXPECT_NE(markup.find("style=\"width:calc(100px*var(--s));height:calc(50px*var(--s))\""), std::string::npos);

    // The page drops a line break that opens a text area, so one more comes first; each CR LF is one LF.
    const std::string box = ElementOf(markup, 0);
    EXPECT_NE(box.find("<textarea class=\"box\""), std::string::npos) << box;
    // RightJustify becomes text-align:right.
    EXPECT_NE(box.find("left:calc(10px*var(--s));top:calc(20px*var(--s));width:calc(41px*var(--s));height:calc(28px*"
                       "var(--s));text-align:right"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find(" readonly "), std::string::npos) << box;
    // The description lives in a hidden span, and aria-describedby points at it by the control's
    // position in the list.
    EXPECT_NE(box.find("aria-label=\"First &lt;box&gt;\" aria-describedby=\"description-0\""), std::string::npos)
        << box;
    // The text "\r\n1\r\n" becomes three LFs around the 1: one added in front, plus one for each
    // CR LF.
    EXPECT_NE(markup.find("autocorrect=\"off\">\n\n1\n</textarea>"), std::string::npos);
    EXPECT_NE(markup.find("<span class=\"unseen\" id=\"description-0\">Digits &amp; more</span>"), std::string::npos);

    // Quotes leave the face, so that it cannot end the style attribute.
    const std::string label = ElementOf(markup, 1);
    EXPECT_NE(label.find("font-family:'A b &lt;c&gt;', 'Liberation Sans'"), std::string::npos) << label;
    // The height of 18 scales by --f rather than --s. Italic false gives font-style:normal, and
    // underline with strikeOut together give both decorations in one property.
    EXPECT_NE(
        label.find(
            "font-size:calc(18px*var(--f));font-weight:700;font-style:normal;text-decoration:underline line-through\""),
        std::string::npos)
        << label;
    EXPECT_NE(label.find(">R&amp;D</div>"), std::string::npos) << label;
    // A label takes no place in the tab order, so it gets no tabindex at all, whatever its
    // tabIndex says.
    EXPECT_EQ(label.find("tabindex"), std::string::npos) << label;

    const std::string swatch = ElementOf(markup, 2);
    EXPECT_NE(swatch.find(
                  "left:calc(1px*var(--s));top:calc(2px*var(--s));width:calc(3px*var(--s));height:calc(4px*var(--s))"),
              std::string::npos)
        << swatch;
    // The low byte of backColour is the red channel: 0x12 is 18, 0x34 is 52 and 0x56 is 86.
    EXPECT_NE(swatch.find("background-color:rgb(18, 52, 86)"), std::string::npos) << swatch;
    // The picture box is focusable with tabindex 0, not its tabIndex of 2. The order comes from
    // the markup's order, not the attribute.
    EXPECT_NE(swatch.find("role=\"img\" tabindex=\"0\""), std::string::npos) << swatch;
}

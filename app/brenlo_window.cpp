/*
 * Describes Brenlo's window as constant data: two columns of three right-justified text boxes, a
 * white swatch and five labels, all pointing at one font of weight 700. TextBox and Label fill in
 * what each kind has in common, so each kControls entry gives only its place, text, tab order and
 * accessible names. kEvents binds each box array's Change and GotFocus events to the FormHandlers
 * methods through CallHandler.
 */
#include "brenlo_window.h"

#include "brenlo_form.h"
#include "window_description.h"

namespace {

// This one object serves every box and label; each description holds a pointer to it, not its own
// font.
constexpr FontDescription kSharedFont{
    .face = u"MS Sans Serif",
    .pixelHeight = 18,
    .weight = 700,
    .italic = false,
    .underline = false,
    .strikeOut = false,
    .charSet = 0,
};

constexpr Colour kWhite = 0xFFFFFF;

// The name comes from the array, so the three boxes of a column share it and differ only by index.
// Each box is 615 by 420 twips, multi-line and right-justified, with decimal boxes capped at 3
// characters and hex boxes at 2.
constexpr ControlDescription TextBox(BoxArray array, Integer index, Twips left, Twips top, std::u16string_view text,
                                     int tabIndex, int maxLength, std::u16string_view accessibleName,
                                     std::u16string_view accessibleDescription) {
    return {.name = array == BoxArray::txtd ? "txtd" : "txtH",
            .array = array,
            .index = index,
            .kind = ControlClass::TextBox,
            .left = left,
            .top = top,
            .width = 615,
            .height = 420,
            .text = text,
            .tabIndex = tabIndex,
            .alignment = Alignment::RightJustify,
            .multiLine = true,
            .maxLength = maxLength,
            .font = &kSharedFont,
            .accessibleName = accessibleName,
            .accessibleDescription = accessibleDescription};
}

// A label's caption is also its accessible name. Labels carry no array or index, and kEvents binds
// nothing to them.
constexpr ControlDescription Label(std::string_view name, Twips left, Twips top, std::u16string_view caption,
                                   int tabIndex) {
    return {.name = name,
            .kind = ControlClass::Label,
            .left = left,
            .top = top,
            .width = 855,
            .height = 285,
            .text = caption,
            .tabIndex = tabIndex,
            .alignment = Alignment::RightJustify,
            .font = &kSharedFont,
            .accessibleName = caption};
}

// These two texts serve as the accessible description for all three boxes of their column.
constexpr std::u16string_view kDecimalHelp = u"A whole number from 0 to 255";
constexpr std::u16string_view kHexHelp = u"One or two hex digits, 0 to FF";

// In the order of the description; rows stand at top 1215 + 1080 * i.
constexpr ControlDescription kControls[] = {
    TextBox(BoxArray::txtH, 2, 3360, 3375, u"FF", 11, 2, u"Blue hex", kHexHelp),
    TextBox(BoxArray::txtH, 1, 3360, 2295, u"FF", 10, 2, u"Green hex", kHexHelp),
    TextBox(BoxArray::txtH, 0, 3360, 1215, u"FF", 9, 2, u"Red hex", kHexHelp),
    TextBox(BoxArray::txtd, 2, 1560, 3375, u"255", 8, 3, u"Blue decimal", kDecimalHelp),
    TextBox(BoxArray::txtd, 1, 1560, 2295, u"255", 7, 3, u"Green decimal", kDecimalHelp),
    TextBox(BoxArray::txtd, 0, 1560, 1215, u"255", 6, 3, u"Red decimal", kDecimalHelp),
    {.name = "picC",
     .kind = ControlClass::PictureBox,
     .left = 4560,
     .top = 1080,
     .width = 2895,
     .height = 2850,
     .tabIndex = 0,
     .backColour = kWhite,
     .accessibleName = u"Colour swatch",
     .accessibleDescription = u"The colour mixed from the three decimal values"},
    Label("Label5", 3120, 540, u"Hex", 5),
    Label("Label4", 1440, 540, u"Dec", 4),
    Label("Label3", 240, 3375, u"Blue", 3),
    Label("Label2", 240, 2295, u"Green", 2),
    Label("Label1", 240, 1215, u"Red", 1),
};

// Events are bound per array, not per box: the platform passes the raising box's index, so one
// entry serves all three rows.
constexpr EventBinding kEvents[] = {
    {BoxArray::txtd, BoxEvent::Change, CallHandler<&FormHandlers::txtd_Change>},
    {BoxArray::txtd, BoxEvent::GotFocus, CallHandler<&FormHandlers::txtd_GotFocus>},
    {BoxArray::txtH, BoxEvent::Change, CallHandler<&FormHandlers::txtH_Change>},
    {BoxArray::txtH, BoxEvent::GotFocus, CallHandler<&FormHandlers::txtH_GotFocus>},
};

// The client area is 7905 by 4605 twips, and the description refers to the two constant arrays
// above.
constexpr FormDescription kBrenlo{
    .name = "Brenlo",
    .caption = u"Color and hex conversion demo",
    .clientWidth = 7905,
    .clientHeight = 4605,
    .controls = kControls,
    .events = kEvents,
};

}  // namespace

// Nothing is built at call time; this returns the one constant description.
const FormDescription& BrenloWindow() {
    return kBrenlo;
}

#include "brenlo.h"

#include "dec.h"
#include "number_routines.h"
#include "text_routines.h"

#include <algorithm>

namespace {

// A rejected decimal text stays in its box and every later repaint reads it;
// anything beyond 0 to 255 counts as the nearer end instead of overflowing.
Integer ComponentOf(double value) {
    return ToInteger(std::clamp(value, 0.0, 255.0));
}

}  // namespace

void Brenlo::txtd_GotFocus(Integer /*Index*/) {
    decActive = True;
}

void Brenlo::txtH_GotFocus(Integer /*Index*/) {
    decActive = False;
}

void Brenlo::txtd_Change(Integer Index) {
    if (decActive == False) {
        return;
    }
    const Box decimal{BoxArray::txtd, Index};
    // A value past the double range (another program can put "1e999" into a
    // box) reads as an infinity, which is simply out of range: no overflow
    // error, so no text can end the program. ReadNumber never gives a NaN.
    // Both comparisons always run and join with a full Or: the readings are
    // pure, so a short cut would change nothing but the order of work.
    const Boolean tooLow = AsBoolean(ReadNumber(controls_.GetText(decimal)) < 0.0);
    const Boolean tooHigh = AsBoolean(ReadNumber(controls_.GetText(decimal)) > 255.0);
    if ((tooLow | tooHigh) != False) {
        controls_.ShowMessage(u"Enter a number between 0 and 255.");
        return;
    }
    controls_.SetText({BoxArray::txtH, Index}, HexOf(ReadNumber(controls_.GetText(decimal))));
    ShowRGB();
}

void Brenlo::txtH_Change(Integer Index) {
    if (decActive != False) {
        return;
    }
    const Box hex{BoxArray::txtH, Index};
    const Text upper = UpperOf(controls_.GetText(hex));
    if (Dec(upper) == -1) {
        controls_.ShowMessage(u"Enter a number between 0 and FF.");
        return;
    }
    controls_.SetText(hex, UpperOf(controls_.GetText(hex)));
    controls_.SetText({BoxArray::txtd, Index}, IntegerText(Dec(upper)));
    ShowRGB();
}

void Brenlo::ShowRGB() {
    const double red = ReadNumber(controls_.GetText({BoxArray::txtd, 0}));
    const double green = ReadNumber(controls_.GetText({BoxArray::txtd, 1}));
    const double blue = ReadNumber(controls_.GetText({BoxArray::txtd, 2}));
    controls_.SetBackColour(ComposeRGB(ComponentOf(red), ComponentOf(green), ComponentOf(blue)));
}

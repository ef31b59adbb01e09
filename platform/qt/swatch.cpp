#include "swatch.h"

#include <QColor>
#include <QPalette>

Swatch::Swatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void Swatch::setColour(Colour colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    setPalette(palette);
}

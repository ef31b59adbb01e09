#include "swatch.h"

#include <QPainter>
#include <QPalette>

Swatch::Swatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
}

void Swatch::setColour(Colour colour) {
    // Painted by hand rather than through the palette: a palette change
    // travels through the style and every child, and this runs on each edit.
    colour_ = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    update();
}

void Swatch::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(rect(), colour_.isValid() ? colour_ : palette().color(QPalette::Window));
    QFrame::paintEvent(event);
}

void Swatch::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    emit focusEntered();
}

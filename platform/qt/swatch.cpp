#include "swatch.h"

#include "pixel_frame.h"
#include "spoken_colour.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

Swatch::Swatch(const QString& description, QWidget* parent) : QFrame(parent), description_(description) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(description_);
}

void Swatch::setColour(Colour colour) {
    // Painted by hand rather than through the palette: a palette change
    // travels through the style and every child, and this runs on each edit.
    const QColor changed(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    if (changed == colour_) {
        return;
    }
    colour_ = changed;
    // A screen reader hears the colour in the description; Qt tells it of
    // each change.
    setAccessibleDescription(description_ + QStringLiteral(": ") + QString::fromStdU16String(SpokenColour(colour)));
    update();
}

void Swatch::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), colour_.isValid() ? colour_ : palette().color(QPalette::Window));
    // Sunken, as a picture box's frame.
    DrawPixelFrame(painter, *this, event->rect(), palette().color(QPalette::Dark), palette().color(QPalette::Light));
}

void Swatch::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    emit focusEntered();
}

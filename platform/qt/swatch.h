#pragma once

#include "types.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QFocusEvent;
class QPaintEvent;

// The picture box whose background shows a colour, in a sunken one-pixel
// frame. It is a tab stop and takes the focus on a click. Its accessible description is the one given, followed
// by the colour in words once it has one.
class Swatch final : public QFrame {
    Q_OBJECT

public:
    Swatch(const QString& description, QWidget* parent);

    void setColour(Colour colour);

signals:
    // Each time the swatch takes the focus.
    void focusEntered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString description_;
    QColor colour_;  // invalid until set: the style's window colour shows
};

#pragma once

#include "types.h"

#include <QColor>
#include <QFrame>

class QFocusEvent;
class QPaintEvent;

// The picture box whose background shows a colour. It is a tab stop and takes
// the focus on a click.
class Swatch final : public QFrame {
    Q_OBJECT

public:
    explicit Swatch(QWidget* parent);

    void setColour(Colour colour);

signals:
    // Each time the swatch takes the focus.
    void focusEntered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QColor colour_;  // invalid until set: the style's window colour shows
};

#pragma once

#include "types.h"

#include <QFrame>

// The picture box whose background shows a colour. It is a tab stop and takes
// the focus on a click.
class Swatch final : public QFrame {
    Q_OBJECT

public:
    explicit Swatch(QWidget* parent);

    void setColour(Colour colour);
};

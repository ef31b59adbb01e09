#pragma once

#include <QWidget>

class QFrame;
class QPlainTextEdit;

// Brenlo's twelve widgets with nothing behind them: the same Qt classes at the
// same pixel rectangles, with the same font, texts, tab order and first
// focus. The measurements hold Brenlo against it.
class BareWindow final : public QWidget {
public:
    BareWindow();

    [[nodiscard]] QPlainTextEdit* hexBox(int row) const { return hexBoxes_[row]; }
    [[nodiscard]] QFrame* swatch() const { return swatch_; }

private:
    QPlainTextEdit* hexBoxes_[3] = {};
    QFrame* swatch_ = nullptr;
};

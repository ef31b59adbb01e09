#pragma once

#include "types.h"

#include <QPlainTextEdit>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

// A text box as the forms run time has it. Its text is counted in UTF-16 units
// with every line break as CR LF, both for MaxLength and for what text()
// returns; Tab and Shift+Tab always move the focus.
class TextBox final : public QPlainTextEdit {
    Q_OBJECT

public:
    // A maxLength of 0 sets no limit.
    TextBox(int maxLength, bool multiLine, Qt::Alignment alignment, QWidget* parent);

    [[nodiscard]] const Text& text() const { return text_; }
    // Replaces the text without emitting edited(); false when it was the same.
    bool write(const Text& text);

signals:
    // After every edit of the user's that altered the text.
    void edited();
    // Each time the user moves the focus here.
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void documentChanged();
    // How many units may replace the selection.
    [[nodiscard]] int room() const;
    // The longest start of `insertion` that fits in room().
    [[nodiscard]] QString fitting(const QString& insertion) const;

    Text text_;
    int maxLength_;
    bool multiLine_;
    bool writing_ = false;
};

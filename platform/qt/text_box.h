#pragma once

#include "types.h"

#include <QPlainTextEdit>

class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;

// A text box as the forms run time has it. Its text is counted in UTF-16 units
// with every line break as CR LF, both for MaxLength and for what text()
// returns; Tab and Shift+Tab always move the focus. Text neither drags out of
// it nor drops into it.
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
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // A typed character goes in whole or not at all; any other text is cut
    // to what fits.
    enum class Fit { Whole, Cut };

    // Every change of the document ends here, whatever made it.
    void documentChanged();
    // Takes the document's text as the box's, emitting edited() if it differs.
    void takeDocumentText(bool joinWrites);
    void stepHistory(bool redo);
    // How many units may replace the selection.
    [[nodiscard]] int room() const;
    // The part of `insertion` (in the document's form) that fits in `room`.
    [[nodiscard]] QString fitting(const QString& insertion, int room, Fit fit) const;

    Text text_;
    QString shown_;  // the document's text when text_ was last taken
    int maxLength_;
    bool multiLine_;
    Fit fit_ = Fit::Cut;
    bool writing_ = false;
    bool userEdit_ = false;  // a key, an input method or a paste is editing
    bool takePending_ = false;
    // While the box's own edit is being handled, a write into it joins that
    // edit's undo step.
    bool joinWrites_ = false;
};

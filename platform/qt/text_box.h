#pragma once

#include "native_controls.h"
#include "types.h"

#include <QPlainTextEdit>

#include <string_view>
#include <utility>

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

    // The text as of the last edited(), or as the last replace() left it.
    [[nodiscard]] const Text& text() const { return text_; }
    // Replaces the units [from, to) of text() without emitting edited(). With
    // `joinsUserEdit` an undo takes it back together with the user's edit
    // being handled; otherwise the undo history starts afresh.
    void replace(std::size_t from, std::size_t to, std::u16string_view text, bool joinsUserEdit);
    [[nodiscard]] Selection selection() const;
    void select(Selection selection);

signals:
    // After every change of the document's text, by whatever route.
    void edited();
    // Each time the box takes the focus, even when it only comes back.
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
    // Beyond MaxLength, takes back what the last change put in that does not fit.
    void cutToLimit();
    // Takes the document's text as the box's, emitting edited() if it differs.
    void takeDocumentText();
    // Where a position in units of text() falls in the document, whose line
    // breaks are one character, and back.
    [[nodiscard]] int documentPosition(std::size_t unit) const;
    [[nodiscard]] std::size_t unitPosition(int documentPosition) const;
    void stepHistory(bool redo);
    // How many units may replace the selection.
    [[nodiscard]] std::size_t room() const;
    // The part of `insertion` (in the document's form) that fits in `room`.
    [[nodiscard]] QString fitting(const QString& insertion, std::size_t room, Fit fit) const;

    Text text_;
    int maxLength_;
    bool multiLine_;
    bool writing_ = false;
    bool userEdit_ = false;  // a key, an input method or a paste is editing
    bool takePending_ = false;
    std::pair<int, int> lastInsertion_;  // the last change's position and length in the document
};

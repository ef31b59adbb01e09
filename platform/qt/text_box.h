#pragma once

#include "admission.h"
#include "native_controls.h"
#include "types.h"

#include <QPlainTextEdit>

#include <cstddef>
#include <string_view>

class FormRuntime;
class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QPaintEvent;

// A text box as the forms run time has it: it only shows the box's text.
// Keys, typing, pastes, an input method's commits and an assistive tool's
// writes go to the run time, which admits them, keeps the text and its undo
// steps and writes the control; a change that Qt makes by a way of its own is
// reconciled there against the box's document. Positions are counted in
// UTF-16 units with every line break as CR LF; Tab and Shift+Tab always move
// the focus. Text neither drags out of it nor drops into it.
class TextBox final : public QPlainTextEdit {
    Q_OBJECT

public:
    // Starts with `text`, the caret after it; `control` is the box's place
    // in the window description.
    TextBox(std::u16string_view text, FormRuntime& runtime, std::size_t control, Qt::Alignment alignment,
            QWidget* parent);

    // The document's text, every line break as CR LF.
    [[nodiscard]] Text text() const;
    // The run time's write of the units [from, to) of text().
    void replace(std::size_t from, std::size_t to, std::u16string_view text);
    [[nodiscard]] Selection selection() const;
    void select(Selection selection);
    // Another program's or an assistive tool's write of the document's
    // characters [from, to) by `route`, with the place it names; a place
    // outside the text is refused. True when the box changed.
    bool writeFromOutside(int from, int to, const QString& text, EntryRoute route);
    // An assistive tool's cut of the document's characters [from, to): the
    // clipboard is given what left the box.
    bool cutFromOutside(int from, int to);

signals:
    // Each time the box takes the focus, even when it only comes back.
    void focusEntered();
    // Another part of the process made the box read-only, or writable again.
    void readOnlyChanged(bool readOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Every change of the document ends here, whatever made it.
    void documentChanged();
    // Tells the run time where the user's selection stands, before an edit.
    void reportSelection();
    // An input method's commit, over the selection or over its own range.
    void commitComposed(const QInputMethodEvent& event);
    // Shows an input method's pre-edit, or takes it away, without Qt's
    // deleting the selection under it.
    void showPreedit(const QInputMethodEvent& event);
    // The pre-edit that the control shows, if any.
    [[nodiscard]] QString preeditText() const;
    // The unit of the text that a place of the document names; a place
    // outside the document stays outside the text, for Admit to refuse.
    [[nodiscard]] std::ptrdiff_t unitAt(const Text& units, int place) const;
    // Lays the text out shaped only while it needs shaping.
    void chooseShaping(const Text& text);

    FormRuntime& runtime_;
    std::size_t control_;
    bool writing_ = false;  // the run time writes: the change is its own
    // The first text is laid out shaped, as the captions are: the unshaped
    // font engine is loaded at the first edit, not for the first frame.
    bool shaped_ = true;
};

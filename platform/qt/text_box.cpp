#include "text_box.h"

#include "box_accessible.h"
#include "box_font.h"
#include "pixel_frame.h"
#include "undo_history.h"
#include "unit_positions.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Whether the text control types the key's text: Qt's own rule for a text
// edit, format characters and Ctrl+Alt combinations included.
bool TypesText(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty()) {
        return false;
    }
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format) {
        return true;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isHighSurrogate() || c == u'\t';
}

// Backspace or Delete, alone or with Shift, or the keys that delete a word.
std::optional<Deletion> DeletionBy(const QKeyEvent& event) {
    if (event.matches(QKeySequence::DeleteStartOfWord)) {
        return Deletion::WordBackwards;
    }
    if (event.matches(QKeySequence::DeleteEndOfWord)) {
        return Deletion::WordForwards;
    }
    if ((event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier) {
        return std::nullopt;
    }
    if (event.key() == Qt::Key_Backspace) {
        return Deletion::Backwards;
    }
    if (event.key() == Qt::Key_Delete) {
        return Deletion::Forwards;
    }
    return std::nullopt;
}

// A cut's clipboard gets the units that left the box, each line break as
// the document has it.
void CopyToClipboard(const Text& units, const TextEdit& taken) {
    QString copied = QString::fromStdU16String(units.substr(taken.from, taken.to - taken.from));
    QGuiApplication::clipboard()->setText(copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}  // namespace

TextBox::TextBox(std::u16string_view text, BoxAdmission admission, Qt::Alignment alignment, QWidget* parent)
    : QPlainTextEdit(DocumentTextOf(text), parent), admission_(std::move(admission)), current_(text) {
    BoxAccessible::Install();
    setTabChangesFocus(true);
    setAcceptDrops(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frame is drawn on the viewport (paintEvent), so that at a fractional
    // scale the viewport's white never covers it.
    setFrameStyle(QFrame::NoFrame);
    // The frame's pixel and two more all round keep three bold digits, a caret
    // and a whole line of the 18-pixel font inside a box of 41 by 28.
    document()->setDocumentMargin(3);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    // Setting the first text leaves a step of its format behind; the history
    // starts at the text.
    document()->clearUndoRedoStacks();
    moveCursor(QTextCursor::End);
    // textChanged comes once for a whole setPlainText, where the document's
    // own signal also reports the emptied text in between.
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::documentChanged);
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] {
        if (source_ == Source::Outside) {
            ++outsideSteps_;
        }
    });
}

Text TextBox::text() const {
    return UnitsOf(document()->toRawText());
}

void TextBox::replace(std::size_t from, std::size_t to, std::u16string_view text, WriteKind kind) {
    const Text units = this->text();
    const QScopedValueRollback source(source_, Source::Box);
    QTextCursor changed(document());
    // An answer joins the user's step; a put-back joins the refused change
    // that it undoes, so the two make a step that changes nothing and undo
    // passes over. Any other write leaves nothing to undo.
    const bool joins = kind != WriteKind::Own && document()->availableUndoSteps() > 0;
    // Inside an edit block the cursor is placed without laying the line out.
    if (joins) {
        changed.joinPreviousEditBlock();
    } else {
        document()->setUndoRedoEnabled(false);
        changed.beginEditBlock();
    }
    changed.setPosition(DocumentPosition(units, from));
    changed.setPosition(DocumentPosition(units, to), QTextCursor::KeepAnchor);
    changed.insertText(DocumentTextOf(text));
    changed.endEditBlock();
    if (!joins) {
        document()->setUndoRedoEnabled(true);
    }
}

Selection TextBox::selection() const {
    const Text units = text();
    const QTextCursor cursor = textCursor();
    return {UnitPosition(units, cursor.anchor()), UnitPosition(units, cursor.position())};
}

void TextBox::select(Selection selection) {
    const Text units = text();
    const int anchor = DocumentPosition(units, selection.anchor);
    const int position = DocumentPosition(units, selection.position);
    if (textCursor().anchor() != anchor || textCursor().position() != position) {
        QTextCursor caret = textCursor();
        caret.setPosition(anchor);
        caret.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(caret);
    }
}

std::size_t TextBox::unitAt(const Text& units, int place) const {
    const auto length = static_cast<int>(document()->toRawText().size());
    if (place < 0) {
        return std::numeric_limits<std::size_t>::max();
    }
    return place > length ? units.size() + static_cast<std::size_t>(place - length) : UnitPosition(units, place);
}

bool TextBox::writeFromOutside(int from, int to, const QString& text, EntryRoute route) {
    const Text units = this->text();
    const std::optional<TextEdit> edit =
        admission_(units, route, {unitAt(units, from), unitAt(units, to), UnitsOf(DocumentTextOf(text))});
    if (edit) {
        writeHeld(units, *edit);
    }
    return edit.has_value();
}

bool TextBox::cutFromOutside(int from, int to) {
    const Text units = text();
    const std::optional<TextEdit> edit =
        admission_(units, EntryRoute::Deleted, {unitAt(units, from), unitAt(units, to), {}});
    if (!edit) {
        return false;
    }
    CopyToClipboard(units, *edit);
    writeHeld(units, *edit);
    return true;
}

void TextBox::writeHeld(const Text& units, const TextEdit& edit) {
    {
        const QScopedValueRollback source(source_, Source::Held);
        QTextCursor cursor(document());
        cursor.setPosition(DocumentPosition(units, edit.from));
        cursor.setPosition(DocumentPosition(units, edit.to), QTextCursor::KeepAnchor);
        cursor.insertText(DocumentTextOf(edit.inserted));
    }
    current_ = this->text();
    reportLater();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // Tab belongs to the focus chain; one that still gets here (with Ctrl or
    // Alt) is not typed either.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    event->accept();
    if (IsUndo(*event) || IsRedo(*event)) {
        stepHistory(IsRedo(*event));
    } else if (event->matches(QKeySequence::Cut)) {
        deleteBy(Deletion::Selection, true);
    } else if (const std::optional<Deletion> deletion = DeletionBy(*event)) {
        deleteBy(*deletion, false);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || TypesText(*event)) {
        const QString typed =
            event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ? QStringLiteral("\n") : event->text();
        if (const std::optional<TextEdit> edit = admit(EntryRoute::Typed, UnitsOf(DocumentTextOf(typed)))) {
            apply(*edit);
        }
    } else {
        // Moving, selecting, copying. A key that the document edits by on
        // its own (Ctrl+K) is no route of the box's: what it changes is put
        // to Admit as another program's write.
        QPlainTextEdit::keyPressEvent(event);
    }
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (event->replacementLength() != 0) {
        replaceComposed(*event);
        return;
    }
    // What of the committed text fits goes in; the pre-edit text is only
    // shown, never part of the document.
    const QString commit = event->commitString();
    const std::optional<TextEdit> edit =
        commit.isEmpty() ? std::nullopt : admit(EntryRoute::Composed, UnitsOf(DocumentTextOf(commit)));
    const QString fits = edit ? DocumentTextOf(QStringView(edit->inserted)) : QString();
    const QScopedValueRollback source(source_, Source::Box);
    if (fits == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->setAccepted(cut.isAccepted());
}

void TextBox::replaceComposed(QInputMethodEvent& event) {
    // The range is the input method's, beside the caret (the start of the
    // selection): put to Admit with the commit, which keeps pairs whole. An
    // empty commit deletes the range ("delete surrounding text").
    const Text units = text();
    const int caret = textCursor().selectionStart();
    const int from = caret + event.replacementStart();
    const EntryRoute route = event.commitString().isEmpty() ? EntryRoute::Deleted : EntryRoute::Composed;
    const std::optional<TextEdit> edit =
        admission_(units, route,
                   {unitAt(units, from), unitAt(units, from + event.replacementLength()),
                    UnitsOf(DocumentTextOf(event.commitString()))});
    if (edit) {
        apply(*edit);
    }
    QInputMethodEvent rest(event.preeditString(), event.attributes());
    const QScopedValueRollback source(source_, Source::Box);
    QPlainTextEdit::inputMethodEvent(&rest);
    event.setAccepted(rest.isAccepted());
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) {
        return;
    }
    // Admit ends the text at a NUL, which Qt hands over.
    if (const std::optional<TextEdit> edit = admit(EntryRoute::Pasted, UnitsOf(DocumentTextOf(source->text())))) {
        apply(*edit);
    }
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    // A press on the selection would start a drag; without one it places the
    // caret or starts a new selection, as a press anywhere else does.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier) && textCursor().hasSelection()) {
        QTextCursor caret = textCursor();
        caret.clearSelection();
        setTextCursor(caret);
    }
    QPlainTextEdit::mousePressEvent(event);
}

void TextBox::dragEnterEvent(QDragEnterEvent* event) {
    event->ignore();
}

void TextBox::dropEvent(QDropEvent* event) {
    event->ignore();
}

void TextBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    // The menu's Undo and Redo take the same steps as the keys.
    RouteHistoryActions(*menu, [this](bool redo) { stepHistory(redo); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    // The colour of the frame that Fusion draws around a text box.
    const QColor frame = palette().color(QPalette::Window).darker(140).lighter(108);
    DrawPixelFrame(painter, *viewport(), event->rect(), frame, frame);
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    emit focusEntered();
}

std::optional<TextEdit> TextBox::admit(EntryRoute route, Text inserted) const {
    const Text units = text();
    const QTextCursor cursor = textCursor();
    const std::size_t anchor = UnitPosition(units, cursor.anchor());
    const std::size_t position = UnitPosition(units, cursor.position());
    return admission_(units, route, {std::min(anchor, position), std::max(anchor, position), std::move(inserted)});
}

void TextBox::apply(const TextEdit& edit) {
    const Text units = text();
    QTextCursor cursor = textCursor();
    const int from = DocumentPosition(units, edit.from);
    const int to = DocumentPosition(units, edit.to);
    // Placing a cursor and handing it to the widget each lay the line out
    // again: a key's edit mostly replaces the selection as it stands, and the
    // widget's own cursor then ends after the text by itself.
    if (cursor.selectionStart() != from || cursor.selectionEnd() != to) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
    }
    {
        const QScopedValueRollback source(source_, Source::Box);
        cursor.insertText(DocumentTextOf(edit.inserted));
    }
    const QTextCursor shown = textCursor();
    if (shown.anchor() != cursor.anchor() || shown.position() != cursor.position()) {
        setTextCursor(cursor);
    }
    ensureCursorVisible();
}

void TextBox::deleteBy(Deletion deletion, bool cut) {
    const Text units = text();
    const QTextCursor cursor = textCursor();
    const std::size_t from = UnitPosition(units, std::min(cursor.anchor(), cursor.position()));
    const std::size_t to = UnitPosition(units, std::max(cursor.anchor(), cursor.position()));
    const std::optional<TextEdit> edit =
        admission_(units, EntryRoute::Deleted, ProposedDeletion(units, from, to, deletion));
    if (!edit) {
        return;
    }
    if (cut) {
        CopyToClipboard(units, *edit);
    }
    apply(*edit);
}

void TextBox::documentChanged() {
    if (source_ == Source::Box) {
        report();
        return;
    }
    if (source_ == Source::Held) {
        return;
    }
    admitOutsideChange();
    reportLater();
}

void TextBox::reportLater() {
    // A write from outside may come as a deletion and an insertion: its
    // Change comes once, for the final text.
    if (!reportPending_) {
        reportPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                reportPending_ = false;
                joinOutsideSteps();
                report();
            },
            Qt::QueuedConnection);
    }
}

void TextBox::admitOutsideChange() {
    // Put to Admit against the text before this change, not against the text
    // reported last: a replacement may come as a deletion and an insertion.
    const Text before = std::exchange(current_, text());
    const Text& now = current_;
    const std::optional<TextEdit> edit = admission_(before, EntryRoute::Outside, DifferenceOf(before, now));
    Text admitted = before;
    if (edit) {
        admitted.replace(edit->from, edit->to - edit->from, edit->inserted);
    }
    if (admitted == now) {
        return;
    }
    // The change and its correction make one undo step, which brings back
    // the text before it. A change that cleared the history leaves none.
    const bool recorded = document()->availableUndoSteps() > 0;
    const TextEdit correction = DifferenceOf(now, admitted);
    const QScopedValueRollback source(source_, Source::Held);
    if (!recorded) {
        document()->setUndoRedoEnabled(false);
    }
    QTextCursor cursor(document());
    if (recorded) {
        cursor.joinPreviousEditBlock();
    } else {
        cursor.beginEditBlock();
    }
    cursor.setPosition(DocumentPosition(now, correction.from));
    cursor.setPosition(DocumentPosition(now, correction.to), QTextCursor::KeepAnchor);
    cursor.insertText(DocumentTextOf(correction.inserted));
    cursor.endEditBlock();
    if (!recorded) {
        document()->setUndoRedoEnabled(true);
    }
    current_ = text();
}

void TextBox::joinOutsideSteps() {
    const int steps = std::exchange(outsideSteps_, 0);
    if (steps < 2) {
        return;
    }
    // Taken back and made again as one edit of the range that differs.
    const QScopedValueRollback source(source_, Source::Held);
    const Selection caret = selection();
    const QString after = document()->toRawText();
    for (int i = 0; i < steps; ++i) {
        document()->undo();
    }
    const QString before = document()->toRawText();
    // In the document's own positions: both texts are raw document text.
    const TextEdit redo = DifferenceOf({QStringView(before).utf16(), static_cast<std::size_t>(before.size())},
                                       {QStringView(after).utf16(), static_cast<std::size_t>(after.size())});
    QTextCursor redone(document());
    redone.setPosition(static_cast<int>(redo.from));
    redone.setPosition(static_cast<int>(redo.to), QTextCursor::KeepAnchor);
    redone.insertText(QString::fromStdU16String(redo.inserted));
    select(caret);
}

void TextBox::stepHistory(bool redo) {
    bool changed = false;
    {
        const QScopedValueRollback source(source_, Source::Held);
        changed = StepHistory(*this, admission_, redo);
    }
    if (changed) {
        report();
    }
}

void TextBox::changeEvent(QEvent* event) {
    // The base gives the document the widget's new font.
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        document()->setDefaultFont(DocumentFont(font(), shaped_));
    } else if (event->type() == QEvent::ReadOnlyChange) {
        emit readOnlyChanged(isReadOnly());
    }
}

void TextBox::chooseShaping(const Text& text) {
    const bool shaped = NeedsShaping(text);
    if (shaped != shaped_) {
        shaped_ = shaped;
        document()->setDefaultFont(DocumentFont(font(), shaped_));
    }
}

void TextBox::report() {
    current_ = text();
    chooseShaping(current_);
    const Text units = current_;  // the handlers may change the box again
    emit edited(units);
}

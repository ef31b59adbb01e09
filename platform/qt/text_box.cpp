#include "text_box.h"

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

// Backspace or Delete, alone or with Shift; a deletion by words is the
// document's own and never splits a character.
std::optional<Deletion> DeletionBy(const QKeyEvent& event) {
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

}  // namespace

TextBox::TextBox(BoxAdmission admission, bool multiLine, Qt::Alignment alignment, QWidget* parent)
    : QPlainTextEdit(parent), admission_(std::move(admission)), multiLine_(multiLine) {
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
    // textChanged comes once for a whole setPlainText, where the document's
    // own signal also reports the emptied text in between.
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::documentChanged);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int /*removed*/, int added) {
        lastInsertion_ = {position, added};
    });
    connect(document(), &QTextDocument::undoCommandAdded, this, [this] {
        if (source_ == Source::Outside) {
            ++outsideSteps_;
        }
    });
}

Text TextBox::text() const {
    return UnitsOf(document()->toRawText());
}

void TextBox::replace(std::size_t from, std::size_t to, std::u16string_view text, bool joinsUserEdit) {
    const Text units = this->text();
    const QScopedValueRollback source(source_, Source::Box);
    QTextCursor changed(document());
    // Inside an edit block the cursor is placed without laying the line out.
    if (joinsUserEdit) {
        changed.joinPreviousEditBlock();
    } else {
        document()->setUndoRedoEnabled(false);
        changed.beginEditBlock();
    }
    changed.setPosition(DocumentPosition(units, from));
    changed.setPosition(DocumentPosition(units, to), QTextCursor::KeepAnchor);
    changed.insertText(DocumentTextOf(text));
    changed.endEditBlock();
    if (!joinsUserEdit) {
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

void TextBox::keyPressEvent(QKeyEvent* event) {
    // Tab belongs to the focus chain; one that still gets here (with Ctrl or
    // Alt) is not typed either.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!multiLine_) {
            event->ignore();
            return;
        }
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
        // Moving, selecting, copying: nothing that puts text in.
        const QScopedValueRollback source(source_, Source::Box);
        QPlainTextEdit::keyPressEvent(event);
    }
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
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
        QString taken = QString::fromStdU16String(units.substr(edit->from, edit->to - edit->from));
        QGuiApplication::clipboard()->setText(taken.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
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
    // A write from outside, such as a screen reader's replace, may come as a
    // deletion and an insertion: its Change comes once, for the final text.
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
    // It is put to Admit here, where the document says what went in, and not
    // against the text reported last: a replacement from outside comes as a
    // deletion and then an insertion.
    const QString document = this->document()->toRawText();
    const Text units = UnitsOf(document);
    const qsizetype at = std::clamp<qsizetype>(lastInsertion_.first, 0, document.size());
    const qsizetype end = at + std::clamp<qsizetype>(lastInsertion_.second, 0, document.size() - at);
    const std::size_t from = UnitPosition(units, static_cast<int>(at));
    const std::size_t to = UnitPosition(units, static_cast<int>(end));
    Text before = units;
    before.erase(from, to - from);
    const std::optional<TextEdit> edit =
        admission_(before, EntryRoute::Outside, {from, from, units.substr(from, to - from)});
    const std::size_t kept = std::min(edit ? edit->inserted.size() : 0, to - from);
    if (kept == to - from) {
        return;
    }
    const QScopedValueRollback source(source_, Source::Held);
    QTextCursor cut(this->document());
    cut.joinPreviousEditBlock();
    cut.setPosition(DocumentPosition(units, from + kept));
    cut.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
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
    const Text units = text();
    chooseShaping(units);
    emit edited(units);
}

#include "text_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace {

// The breaks that the document keeps: '\n' only in text on its way in.
bool IsLineBreak(QChar c) {
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// A line break is CR LF to the program, so two units.
int UnitsOf(QStringView text) {
    return static_cast<int>(text.size() + std::count_if(text.begin(), text.end(), IsLineBreak));
}

Text TextOf(const QString& document) {
    Text text;
    text.reserve(document.size());
    for (const QChar c : document) {
        if (IsLineBreak(c)) {
            text += u"\r\n";
        } else {
            text += c.unicode();
        }
    }
    return text;
}

QString DocumentTextOf(const Text& text) {
    QString document = QString::fromStdU16String(text);
    document.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return document;
}

// An inserted text as the document will hold it: it turns CR LF, a lone CR
// and its own frame marks U+FDD0 and U+FDD1 into line breaks, so each counts
// two units before it goes in.
QString InsertionOf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text) {
        if (c == u'\r' || c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
            c = u'\n';
        }
    }
    return text;
}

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

}  // namespace

TextBox::TextBox(int maxLength, bool multiLine, Qt::Alignment alignment, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength), multiLine_(multiLine) {
    setTabChangesFocus(true);
    setAcceptDrops(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two pixels all round keep three bold digits, a caret and a whole line of
    // the 18-pixel font inside a box of 41 by 28.
    document()->setDocumentMargin(2);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    // textChanged comes once for a whole setPlainText, where the document's
    // own signal also reports the emptied text in between.
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::documentChanged);
}

bool TextBox::write(const Text& text) {
    if (text == text_) {
        return false;
    }
    // Only the part that differs is replaced, so the document lays out the
    // least; a write-back of one letter's case touches one character.
    const QString before = document()->toRawText();
    const QString after = DocumentTextOf(text);
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    text_ = text;

    {
        const QScopedValueRollback writing(writing_, true);
        QTextCursor changed(document());
        // A write-back into the box whose edit is being handled is part of
        // that edit for undo; any other write starts a fresh history, as an
        // edit control's does.
        if (joinWrites_) {
            changed.joinPreviousEditBlock();
        } else {
            document()->setUndoRedoEnabled(false);
        }
        changed.setPosition(static_cast<int>(head));
        changed.setPosition(static_cast<int>(before.size() - tail), QTextCursor::KeepAnchor);
        changed.insertText(after.mid(head, after.size() - head - tail));
        if (joinWrites_) {
            changed.endEditBlock();
        } else {
            document()->setUndoRedoEnabled(true);
        }
    }
    shown_ = document()->toRawText();

    // The upper-case write-back of a hex box keeps the caret where the user's
    // typing left it; any other write leaves it at the end.
    int wantedAnchor = static_cast<int>(after.size());
    int wantedPosition = wantedAnchor;
    if (before.size() == after.size()) {
        wantedAnchor = anchor;
        wantedPosition = position;
    }
    if (textCursor().anchor() != wantedAnchor || textCursor().position() != wantedPosition) {
        QTextCursor caret = textCursor();
        caret.setPosition(wantedAnchor);
        caret.setPosition(wantedPosition, QTextCursor::KeepAnchor);
        setTextCursor(caret);
    }
    return true;
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    const QScopedValueRollback userEdit(userEdit_, true);
    // Tab belongs to the focus chain; one that still gets here (with Ctrl or
    // Alt) is not typed either.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        stepHistory(false);
        event->accept();
        return;
    }
    // Ctrl+Y redoes as on Windows, whatever the platform's own binding.
    if (event->matches(QKeySequence::Redo) ||
        (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
        stepHistory(true);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!multiLine_) {
            event->ignore();
            return;
        }
        if (room() >= 2) {  // CR LF
            insertPlainText(QStringLiteral("\n"));
        }
        event->accept();
        return;
    }
    if (!TypesText(*event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = InsertionOf(event->text());
    if (fitting(typed, room(), Fit::Whole).isEmpty()) {
        event->accept();  // refused whole, like a full edit control
        return;
    }
    const QScopedValueRollback whole(fit_, Fit::Whole);
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    const QScopedValueRollback userEdit(userEdit_, true);
    // Each committed character goes in whole while it fits; the pre-edit text
    // is only shown, never part of the document.
    const QString commit = InsertionOf(event->commitString());
    const QString fits = fitting(commit, room(), Fit::Cut);
    if (fits == event->commitString()) {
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
    const QScopedValueRollback userEdit(userEdit_, true);
    const QString fits = fitting(InsertionOf(source->text()), room(), Fit::Cut);
    if (!fits.isEmpty()) {
        insertPlainText(fits);
    }
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    // A press on the selection would start a drag; without one it places the
    // caret or starts a new selection, as a press anywhere else does.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier) &&
        textCursor().hasSelection()) {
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
    // The menu's Undo and Redo take the same guarded steps as the keys.
    for (QAction* action : menu->actions()) {
        const bool redo = action->objectName() == QLatin1String("edit-redo");
        if (redo || action->objectName() == QLatin1String("edit-undo")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, [this, redo] { stepHistory(redo); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // The window coming back to the front, or a popup closing, only returns the
    // focus that the box already had.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        emit focusEntered();
    }
}

void TextBox::documentChanged() {
    if (writing_) {
        return;
    }
    const QString now = document()->toRawText();
    if (maxLength_ != 0 && UnitsOf(now) > maxLength_) {
        // What differs from the text shown before is what this edit put in;
        // a surrogate pair stays whole on either side of it.
        qsizetype head = 0;
        while (head < shown_.size() && head < now.size() && shown_[head] == now[head]) {
            ++head;
        }
        if (head > 0 && now[head - 1].isHighSurrogate()) {
            --head;
        }
        qsizetype tail = 0;
        while (tail < shown_.size() - head && tail < now.size() - head &&
               shown_[shown_.size() - 1 - tail] == now[now.size() - 1 - tail]) {
            ++tail;
        }
        if (tail > 0 && now[now.size() - tail].isLowSurrogate()) {
            --tail;
        }
        const QString inserted = now.mid(head, now.size() - head - tail);
        const int room = maxLength_ - UnitsOf(now) + UnitsOf(inserted);
        const qsizetype kept = fitting(inserted, room, fit_).size();
        const QScopedValueRollback writing(writing_, true);
        QTextCursor cut(document());
        cut.joinPreviousEditBlock();
        cut.setPosition(static_cast<int>(head + kept));
        cut.setPosition(static_cast<int>(head + inserted.size()), QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        cut.endEditBlock();
    }
    if (userEdit_) {
        takeDocumentText(true);
        return;
    }
    // A write from outside, such as a screen reader's replace, may come as a
    // deletion and an insertion: its Change comes once, for the final text.
    if (!takePending_) {
        takePending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                takePending_ = false;
                takeDocumentText(false);
            },
            Qt::QueuedConnection);
    }
}

void TextBox::takeDocumentText(bool joinWrites) {
    shown_ = document()->toRawText();
    Text now = TextOf(shown_);
    if (now != text_) {
        text_ = std::move(now);
        const QScopedValueRollback join(joinWrites_, joinWrites);
        emit edited();
    }
}

void TextBox::stepHistory(bool redo) {
    {
        const QScopedValueRollback writing(writing_, true);
        redo ? QPlainTextEdit::redo() : QPlainTextEdit::undo();
        // A step that would hold more than a user may type is taken back.
        const int units = UnitsOf(document()->toRawText());
        if (maxLength_ != 0 && units > maxLength_ && units > UnitsOf(shown_)) {
            redo ? QPlainTextEdit::undo() : QPlainTextEdit::redo();
        }
    }
    // The history's states hold no write-back to join.
    takeDocumentText(false);
}

int TextBox::room() const {
    if (maxLength_ == 0) {
        return std::numeric_limits<int>::max();
    }
    return maxLength_ - UnitsOf(document()->toRawText()) + UnitsOf(textCursor().selectedText());
}

QString TextBox::fitting(const QString& insertion, int room, Fit fit) const {
    int units = 0;
    qsizetype end = 0;
    while (end < insertion.size()) {
        const QChar c = insertion.at(end);
        if (IsLineBreak(c) && !multiLine_) {
            break;
        }
        // A surrogate pair goes in whole or not at all.
        const qsizetype step = c.isHighSurrogate() && end + 1 < insertion.size() && insertion.at(end + 1).isLowSurrogate()
                                   ? 2
                                   : 1;
        const int width = IsLineBreak(c) ? 2 : static_cast<int>(step);
        if (units + width > room) {
            break;
        }
        units += width;
        end += step;
    }
    if (fit == Fit::Whole && end < insertion.size()) {
        return {};
    }
    return insertion.left(end);
}

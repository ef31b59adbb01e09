#include "text_box.h"

#include "box_limits.h"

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
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int /*removed*/, int added) {
        lastInsertion_ = {position, added};
    });
}

void TextBox::replace(std::size_t from, std::size_t to, std::u16string_view text, bool joinsUserEdit) {
    const int start = documentPosition(from);
    const int end = documentPosition(to);
    QString inserted = QStringView(text).toString();
    inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    {
        const QScopedValueRollback writing(writing_, true);
        QTextCursor changed(document());
        if (joinsUserEdit) {
            changed.joinPreviousEditBlock();
        } else {
            document()->setUndoRedoEnabled(false);
        }
        changed.setPosition(start);
        changed.setPosition(end, QTextCursor::KeepAnchor);
        changed.insertText(inserted);
        if (joinsUserEdit) {
            changed.endEditBlock();
        } else {
            document()->setUndoRedoEnabled(true);
        }
    }
    text_.replace(from, to - from, text);
}

Selection TextBox::selection() const {
    const QTextCursor cursor = textCursor();
    return {unitPosition(cursor.anchor()), unitPosition(cursor.position())};
}

void TextBox::select(Selection selection) {
    const int anchor = documentPosition(selection.anchor);
    const int position = documentPosition(selection.position);
    if (textCursor().anchor() != anchor || textCursor().position() != position) {
        QTextCursor caret = textCursor();
        caret.setPosition(anchor);
        caret.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(caret);
    }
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
    emit focusEntered();
}

void TextBox::documentChanged() {
    if (writing_) {
        return;
    }
    cutToLimit();
    if (userEdit_) {
        takeDocumentText();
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
                takeDocumentText();
            },
            Qt::QueuedConnection);
    }
}

void TextBox::cutToLimit() {
    const QString now = document()->toRawText();
    const int units = UnitsOf(now);
    if (maxLength_ == 0 || units <= maxLength_) {
        return;
    }
    // A route that did not ask first (a screen reader's write, say): keep what
    // fits of what this change put in. It is cut here, where the document
    // says what went in, and not against the text that the code saw last: a
    // replacement from outside comes as a deletion and then an insertion.
    const qsizetype at = std::clamp<qsizetype>(lastInsertion_.first, 0, now.size());
    const QString inserted = now.mid(at, std::clamp<qsizetype>(lastInsertion_.second, 0, now.size() - at));
    const std::size_t room =
        RoomIn(static_cast<std::size_t>(units), static_cast<std::size_t>(UnitsOf(inserted)), maxLength_);
    const qsizetype kept = fitting(inserted, room, Fit::Cut).size();
    const QScopedValueRollback writing(writing_, true);
    QTextCursor cut(document());
    cut.joinPreviousEditBlock();
    cut.setPosition(static_cast<int>(at + kept));
    cut.setPosition(static_cast<int>(at + inserted.size()), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
}

void TextBox::takeDocumentText() {
    Text now = TextOf(document()->toRawText());
    if (now != text_) {
        text_ = std::move(now);
        emit edited();
    }
}

void TextBox::stepHistory(bool redo) {
    {
        const QScopedValueRollback writing(writing_, true);
        redo ? QPlainTextEdit::redo() : QPlainTextEdit::undo();
        // A step that would hold more than a user may type is taken back.
        const int units = UnitsOf(document()->toRawText());
        if (maxLength_ != 0 && units > maxLength_ && static_cast<std::size_t>(units) > text_.size()) {
            redo ? QPlainTextEdit::undo() : QPlainTextEdit::redo();
        }
    }
    takeDocumentText();
}

std::size_t TextBox::room() const {
    return RoomIn(static_cast<std::size_t>(UnitsOf(document()->toRawText())),
                  static_cast<std::size_t>(UnitsOf(textCursor().selectedText())), maxLength_);
}

QString TextBox::fitting(const QString& insertion, std::size_t room, Fit fit) const {
    // Counted as the program reads it, every line break as CR LF.
    const QString kept =
        multiLine_ ? insertion
                   : insertion.left(std::find_if(insertion.begin(), insertion.end(), IsLineBreak) - insertion.begin());
    const Text units = TextOf(kept);
    const std::size_t fits = FittingLength(units, room);
    if (fit == Fit::Whole && fits < TextOf(insertion).size()) {
        return {};
    }
    // Back to the document's form: a CR LF there is one line break.
    qsizetype end = 0;
    for (std::size_t counted = 0; counted < fits; ++end) {
        counted += IsLineBreak(kept.at(end)) ? 2 : 1;
    }
    return kept.left(end);
}

int TextBox::documentPosition(std::size_t unit) const {
    int position = 0;
    for (std::size_t at = 0; at < unit && at < text_.size(); ++at, ++position) {
        if (text_[at] == u'\r' && at + 1 < unit && text_[at + 1] == u'\n') {
            ++at;
        }
    }
    return position;
}

std::size_t TextBox::unitPosition(int documentPosition) const {
    std::size_t unit = 0;
    for (int position = 0; position < documentPosition && unit < text_.size(); ++position, ++unit) {
        if (text_[unit] == u'\r' && unit + 1 < text_.size() && text_[unit + 1] == u'\n') {
            ++unit;
        }
    }
    return unit;
}

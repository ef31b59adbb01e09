#include "text_box.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace {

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

}  // namespace

TextBox::TextBox(int maxLength, bool multiLine, Qt::Alignment alignment, QWidget* parent)
    : QPlainTextEdit(parent), maxLength_(maxLength), multiLine_(multiLine) {
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two pixels all round keep three bold digits, a caret and a whole line of
    // the 18-pixel font inside a box of 41 by 28.
    document()->setDocumentMargin(2);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    connect(document(), &QTextDocument::contentsChanged, this, &TextBox::documentChanged);
}

bool TextBox::write(const Text& text) {
    if (text == text_) {
        return false;
    }
    // Only the part that differs is replaced, so the document lays out the
    // least; a write-back of one letter's case touches one character.
    const QString before = DocumentTextOf(text_);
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

    writing_ = true;
    // A written text starts a fresh undo history, as an edit control's does.
    document()->setUndoRedoEnabled(false);
    QTextCursor changed(document());
    changed.setPosition(static_cast<int>(head));
    changed.setPosition(static_cast<int>(before.size() - tail), QTextCursor::KeepAnchor);
    changed.insertText(after.mid(head, after.size() - head - tail));
    document()->setUndoRedoEnabled(true);
    writing_ = false;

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
        if (room() >= 2) {  // CR LF
            insertPlainText(QStringLiteral("\n"));
        }
        event->accept();
        return;
    }
    // With Ctrl or Meta a key is a shortcut (select all, paste, undo), not typing.
    const QString typed = event->text();
    const bool typing = !typed.isEmpty() && typed.front().isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (typing && fitting(typed).size() < typed.size()) {
        event->accept();  // refused whole, like a full edit control
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    const QString fits = fitting(event->commitString());
    if (fits.size() == event->commitString().size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent truncated(event->preeditString(), event->attributes());
    truncated.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&truncated);
    event->setAccepted(truncated.isAccepted());
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) {
        return;
    }
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QString fits = fitting(text);
    if (!fits.isEmpty()) {
        insertPlainText(fits);
    }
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
    Text now = TextOf(document()->toRawText());
    if (now != text_) {
        text_ = std::move(now);
        emit edited();
    }
}

int TextBox::room() const {
    if (maxLength_ == 0) {
        return std::numeric_limits<int>::max();
    }
    return maxLength_ - UnitsOf(document()->toRawText()) + UnitsOf(textCursor().selectedText());
}

QString TextBox::fitting(const QString& insertion) const {
    const int available = room();
    int units = 0;
    qsizetype end = 0;
    while (end < insertion.size()) {
        const QChar c = insertion.at(end);
        if (IsLineBreak(c) && !multiLine_) {
            break;
        }
        // A surrogate pair goes in whole or not at all.
        const qsizetype step = c.isHighSurrogate() && end + 1 < insertion.size() ? 2 : 1;
        const int width = IsLineBreak(c) ? 2 : static_cast<int>(step);
        if (units + width > available) {
            break;
        }
        units += width;
        end += step;
    }
    return insertion.left(end);
}

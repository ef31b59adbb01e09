#include "text_box.h"

#include "box_accessible.h"
#include "box_font.h"
#include "form_runtime.h"
#include "pixel_frame.h"
#include "unit_positions.h"

#include <QAction>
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
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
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

// The key as the run time's key table names it, with the modifiers held.
KeyPress KeyPressOf(const QKeyEvent& event) {
    static constexpr std::pair<int, EditKey> kKeys[] = {
        {Qt::Key_Backspace, EditKey::Backspace},
        {Qt::Key_Delete, EditKey::Delete},
        {Qt::Key_Insert, EditKey::Insert},
        {Qt::Key_Return, EditKey::Enter},
        {Qt::Key_Enter, EditKey::Enter},
        {Qt::Key_K, EditKey::K},
        {Qt::Key_V, EditKey::V},
        {Qt::Key_X, EditKey::X},
        {Qt::Key_Y, EditKey::Y},
        {Qt::Key_Z, EditKey::Z},
    };
    const auto named = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&event](const auto& entry) { return entry.first == event.key(); });
    const EditKey key = named != std::end(kKeys) ? named->second : EditKey::Other;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return {key, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
            modifiers.testFlag(Qt::AltModifier)};
}

// A text as the box is offered it, unchanged: Admit decides what is a line
// break, on every window.
Text Offered(const QString& text) {
    return text.toStdU16String();
}

}  // namespace

TextBox::TextBox(std::u16string_view text, FormRuntime& runtime, std::size_t control, Qt::Alignment alignment,
                 QWidget* parent)
    : QPlainTextEdit(DocumentTextOf(text), parent), runtime_(runtime), control_(control) {
    BoxAccessible::Install();
    // The run time keeps the box's undo steps.
    setUndoRedoEnabled(false);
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
    moveCursor(QTextCursor::End);
    // textChanged comes once for a whole setPlainText, where the document's
    // own signal also reports the emptied text in between.
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::documentChanged);
}

Text TextBox::text() const {
    return UnitsOf(document()->toRawText());
}

void TextBox::replace(std::size_t from, std::size_t to, std::u16string_view text) {
    const Text units = this->text();
    const QScopedValueRollback writing(writing_, true);
    QTextCursor changed(document());
    // Inside an edit block the cursor is placed without laying the line out.
    changed.beginEditBlock();
    changed.setPosition(DocumentPosition(units, from));
    changed.setPosition(DocumentPosition(units, to), QTextCursor::KeepAnchor);
    changed.insertText(DocumentTextOf(text));
    changed.endEditBlock();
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
    ensureCursorVisible();
}

std::ptrdiff_t TextBox::unitAt(const Text& units, int place) const {
    const auto length = static_cast<int>(document()->toRawText().size());
    if (place < 0) {
        return place;
    }
    const std::size_t unit =
        place > length ? units.size() + static_cast<std::size_t>(place - length) : UnitPosition(units, place);
    return static_cast<std::ptrdiff_t>(unit);
}

bool TextBox::writeFromOutside(int from, int to, const QString& text, EntryRoute route) {
    reportSelection();
    const Text units = this->text();
    const std::ptrdiff_t start = unitAt(units, from);
    const std::ptrdiff_t end = unitAt(units, to);
    // Before the text there is no place to write at.
    return start >= 0 && end >= 0 &&
           runtime_.Edit(control_, route,
                         {static_cast<std::size_t>(start), static_cast<std::size_t>(end), Offered(text)});
}

bool TextBox::cutFromOutside(int from, int to) {
    reportSelection();
    const Text units = text();
    const std::ptrdiff_t start = unitAt(units, from);
    const std::ptrdiff_t end = unitAt(units, to);
    return start >= 0 && end >= 0 &&
           runtime_.Cut(control_, static_cast<std::size_t>(start), static_cast<std::size_t>(end));
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // Tab belongs to the focus chain; one that still gets here (with Ctrl or
    // Alt) is not typed either.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    reportSelection();
    if (runtime_.Key(control_, KeyPressOf(*event))) {
        event->accept();
    } else if (TypesText(*event)) {
        event->accept();
        runtime_.EditSelection(control_, EntryRoute::Typed, Offered(event->text()));
    } else {
        // Moving, selecting, copying. A key that the document edits by on
        // its own is reconciled as another program's write.
        QPlainTextEdit::keyPressEvent(event);
    }
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    // The selection that a pre-edit opens over, and that a commit replaces.
    reportSelection();
    if (!event->commitString().isEmpty() || event->replacementLength() != 0) {
        commitComposed(*event);
    }
    const bool open = !event->preeditString().isEmpty();
    if (open) {
        runtime_.Composing(control_, true);
    }
    showPreedit(*event);
    // The pre-edit was only shown: whatever of it the control still holds
    // goes, and the selection comes back.
    if (!open) {
        runtime_.Composing(control_, false);
    }
    event->accept();
}

void TextBox::commitComposed(const QInputMethodEvent& event) {
    // The range is the input method's, in the document's places from the
    // start of the selection; the run time counts it in units.
    const Text units = text();
    const int start = textCursor().selectionStart();
    const int from = start + event.replacementStart();
    const std::ptrdiff_t unitFrom = unitAt(units, from);
    const std::ptrdiff_t unitTo = unitAt(units, from + event.replacementLength());
    runtime_.Compose(control_, Offered(event.commitString()), unitFrom - unitAt(units, start),
                     static_cast<std::size_t>(unitTo - unitFrom));
}

void TextBox::showPreedit(const QInputMethodEvent& event) {
    // Qt deletes the selection under a pre-edit that changes: it is shown at
    // a caret where the selection starts, and the run time gives the
    // selection back when the pre-edit closes.
    QTextCursor caret = textCursor();
    if (caret.hasSelection() && event.preeditString() != preeditText()) {
        caret.setPosition(caret.selectionStart());
        setTextCursor(caret);
    }
    QInputMethodEvent shown(event.preeditString(), event.attributes());
    QPlainTextEdit::inputMethodEvent(&shown);
}

QString TextBox::preeditText() const {
    const QTextLayout* layout = textCursor().block().layout();
    return layout != nullptr ? layout->preeditAreaText() : QString();
}

void TextBox::reportSelection() {
    // Under a pre-edit the control shows a caret where the selection was.
    if (preeditText().isEmpty()) {
        runtime_.Select(control_, selection());
    }
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (source->hasText()) {
        reportSelection();
        runtime_.EditSelection(control_, EntryRoute::Pasted, Offered(source->text()));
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
    // The menu's edits are the keys' own, carried out by the run time; Copy
    // and Select All stay Qt's.
    const std::map<QString, std::function<void()>> edits = {
        {QStringLiteral("edit-undo"), [this] { runtime_.StepHistory(control_, false); }},
        {QStringLiteral("edit-redo"), [this] { runtime_.StepHistory(control_, true); }},
        {QStringLiteral("edit-cut"), [this] { runtime_.Cut(control_); }},
        {QStringLiteral("edit-paste"),
         [this] {
             runtime_.EditSelection(control_, EntryRoute::Pasted, Offered(QGuiApplication::clipboard()->text()));
         }},
        {QStringLiteral("edit-delete"), [this] { runtime_.Delete(control_, Deletion::Selection); }},
    };
    for (QAction* action : menu->actions()) {
        const auto edit = edits.find(action->objectName());
        if (edit == edits.end()) {
            continue;
        }
        action->disconnect();
        // Qt's document keeps no steps, so Qt would grey these out.
        if (action->objectName() == QLatin1String("edit-undo") || action->objectName() == QLatin1String("edit-redo")) {
            action->setEnabled(runtime_.CanStepHistory(control_, action->objectName() == QLatin1String("edit-redo")));
        }
        QObject::connect(action, &QAction::triggered, this, [this, carry = edit->second] {
            reportSelection();
            carry();
        });
    }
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

void TextBox::documentChanged() {
    chooseShaping(text());
    if (!writing_) {
        runtime_.Reconcile(control_);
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

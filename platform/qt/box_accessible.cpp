// A text box's accessibility interface on Qt: reading as Qt's own does,
// every write put to the box by the route it stands for.
#include "box_accessible.h"

#include "bridge_wall.h"
#include "text_box.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

// Only an object whose exact meta class name is TextBox's gets a BoxAccessible; everything else
// gets null from this factory.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String(TextBox::staticMetaObject.className()) && object != nullptr) {
        return new BoxAccessible(static_cast<TextBox*>(object));
    }
    return nullptr;
}

// A box holds one line: a unit of a line or more is its whole text.
std::optional<QTextBoundaryFinder::BoundaryType> FinderTypeOf(QAccessible::TextBoundaryType type) {
    switch (type) {
    case QAccessible::CharBoundary:
        return QTextBoundaryFinder::Grapheme;
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return std::nullopt;
    }
}

}  // namespace

BoxAccessible::BoxAccessible(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

void BoxAccessible::Install() {
    // The static is initialised once, so the factory and BridgeWall are installed on the first
    // call only, however often Install runs. The comma expression yields true to initialise it.
    static const bool installed = (QAccessible::installFactory(&Factory), BridgeWall::Install(), true);
    Q_UNUSED(installed);
}

TextBox& BoxAccessible::box() const {
    return *static_cast<TextBox*>(widget());
}

// Casting this to each base gives Qt a pointer that is valid for the interface it asked for. Other
// interface types are answered by the widget's own.
void* BoxAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State BoxAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    state.multiLine = true;
    return state;
}

// Other kinds, such as name and description, are the widget's own.
QString BoxAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return box().toPlainText();
    }
    return QAccessibleWidget::text(kind);
}

// Setting the Value goes through replaceText, so it takes the same outside-write route as any
// other edit.
void BoxAccessible::setText(QAccessible::Text kind, const QString& text) {
    if (kind == QAccessible::Value) {
        replaceText(0, characterCount(), text);
    } else {
        QAccessibleWidget::setText(kind, text);
    }
}

void BoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    // Only selection 0 exists. Any other index, or a box with no selection, reports the empty
    // range 0 to 0.
    const QTextCursor cursor = box().textCursor();
    *startOffset = selectionIndex == 0 && cursor.hasSelection() ? cursor.selectionStart() : 0;
    *endOffset = selectionIndex == 0 && cursor.hasSelection() ? cursor.selectionEnd() : 0;
}

int BoxAccessible::selectionCount() const {
    return box().textCursor().hasSelection() ? 1 : 0;
}

void BoxAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

// Clearing keeps the caret where it was, so only the anchor moves.
void BoxAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        QTextCursor cursor = box().textCursor();
        cursor.clearSelection();
        box().setTextCursor(cursor);
    }
}

void BoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    const int count = characterCount();
    // An index other than 0, or an offset outside 0 to the character count, is ignored and leaves
    // the cursor as it is. The start becomes the anchor and the end the caret, so a start past the
    // end selects backwards.
    if (selectionIndex != 0 || startOffset < 0 || endOffset < 0 || startOffset > count || endOffset > count) {
        return;
    }
    QTextCursor cursor = box().textCursor();
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    box().setTextCursor(cursor);
}

int BoxAccessible::cursorPosition() const {
    return box().textCursor().position();
}

void BoxAccessible::setCursorPosition(int position) {
    setSelection(0, position, position);
}

QString BoxAccessible::text(int startOffset, int endOffset) const {
    // Offsets index toRawText, which keeps each block break as one character, as QTextCursor
    // positions count it. Clamping cuts a range down to the text: with five characters, (3, 10)
    // gives characters 3 to 5, and (4, 2) gives an empty text.
    const QString all = box().document()->toRawText();
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int BoxAccessible::characterCount() const {
    return static_cast<int>(box().document()->toRawText().size());
}

QRect BoxAccessible::characterRect(int offset) const {
    const QString all = box().document()->toRawText();
    // An offset equal to the size is the caret past the last character. Its empty character still
    // gets a rect one pixel wide.
    if (offset < 0 || offset > all.size()) {
        return {};
    }
    QTextCursor cursor(box().document());
    cursor.setPosition(offset);
    QRect rect = box().cursorRect(cursor);
    const QString character = offset < all.size() ? all.mid(offset, 1) : QString();
    rect.setWidth(std::max(1, QFontMetrics(box().font()).horizontalAdvance(character)));
    rect.moveTopLeft(box().viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int BoxAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint inside = box().viewport()->mapFromGlobal(point);
    // The point comes in screen coordinates; a point outside the viewport has no offset, so the
    // answer is -1.
    if (!box().viewport()->rect().contains(inside)) {
        return -1;
    }
    return box().cursorForPosition(inside).position();
}

void BoxAccessible::scrollToSubstring(int startIndex, int endIndex) {
    setSelection(0, startIndex, endIndex);
    box().ensureCursorVisible();
}

QString BoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One run of one font: no attribute differs within the text.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

QString BoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                    int* endOffset) const {
    const QString all = box().document()->toRawText();
    const auto size = static_cast<int>(all.size());
    offset = std::clamp(offset, 0, size);
    const std::optional<QTextBoundaryFinder::BoundaryType> finderType = FinderTypeOf(type);
    // No unit starts at the end of the text.
    *startOffset = finderType && offset == size ? size : 0;
    *endOffset = size;
    // For characters, words and sentences, the unit runs from the offset, or from the boundary
    // before it, to the next boundary or the end. In "ab cd", a word at offset 1 gives 0 to 2,
    // "ab". Any other type gives the whole text.
    if (finderType && offset < size) {
        QTextBoundaryFinder finder(*finderType, all);
        finder.setPosition(offset);
        *startOffset = finder.isAtBoundary() ? static_cast<int>(finder.position())
                                             : std::max(0, static_cast<int>(finder.toPreviousBoundary()));
        const qsizetype next = finder.toNextBoundary();
        *endOffset = next < 0 ? size : static_cast<int>(next);
    }
    return all.mid(*startOffset, *endOffset - *startOffset);
}

QString BoxAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                        int* endOffset) const {
    textAtOffset(offset, type, startOffset, endOffset);
    // The unit before is the one that ends where this unit starts, so it is asked for at start -
    // 1. A unit that starts at 0 has none before it, and the answer is empty at 0 to 0.
    if (*startOffset == 0) {
        *endOffset = 0;
        return {};
    }
    return textAtOffset(*startOffset - 1, type, startOffset, endOffset);
}

QString BoxAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                       int* endOffset) const {
    textAtOffset(offset, type, startOffset, endOffset);
    // The unit after starts where this one ends. When that is the text's end, the answer is empty
    // at the end.
    if (*endOffset >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return {};
    }
    return textAtOffset(*endOffset, type, startOffset, endOffset);
}

// Deleting, inserting and replacing all take writeFromOutside with the Outside route, as an empty
// text or an empty range.
void BoxAccessible::deleteText(int startOffset, int endOffset) {
    box().writeFromOutside(startOffset, endOffset, QString(), EntryRoute::Outside);
}

void BoxAccessible::insertText(int offset, const QString& text) {
    box().writeFromOutside(offset, offset, text, EntryRoute::Outside);
}

void BoxAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    box().writeFromOutside(startOffset, endOffset, text, EntryRoute::Outside);
}

// The result is whatever cutFromOutside reports.
bool BoxAccessible::cut(int startOffset, int endOffset) {
    return box().cutFromOutside(startOffset, endOffset);
}

// The clipboard is read at the moment of the paste, and its text takes the Pasted route.
bool BoxAccessible::paste(int offset) {
    // The clipboard's text may hold a NUL, which ends a paste.
    return box().writeFromOutside(offset, offset, QGuiApplication::clipboard()->text(), EntryRoute::Pasted);
}

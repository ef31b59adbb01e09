#pragma once

#include <QAccessibleWidget>

class TextBox;

// What an assistive tool (AT-SPI on Linux) sees of a text box and does to it.
// Qt's own interface writes at the caret where an offset is outside the text;
// here every write is handed to the box with its offsets as given: a text or
// a deletion as another program's write, a paste and a cut as the user's own.
// On AT-SPI, the calls reach it through a wall that checks and clamps them
// (bridge_wall.h).
class BoxAccessible final : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit BoxAccessible(TextBox* box);

    // Makes every text box answer with this interface.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QAccessible::State state() const override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    [[nodiscard]] int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    [[nodiscard]] int cursorPosition() const override;
    void setCursorPosition(int position) override;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override;
    [[nodiscard]] int characterCount() const override;
    [[nodiscard]] QRect characterRect(int offset) const override;
    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    // Qt's own forms of these three never return for a word or a line at the
    // end of the text: a character, word or sentence here is the one that
    // QTextBoundaryFinder finds, a line or more is the whole text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;
    // Cuts the characters [startOffset, endOffset) to the clipboard. True
    // when the box let them go.
    bool cut(int startOffset, int endOffset);
    // Pastes the clipboard's text at `offset`. True when the box took some.
    bool paste(int offset);

private:
    [[nodiscard]] TextBox& box() const;
};

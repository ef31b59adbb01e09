#pragma once

#include "admission.h"
#include "native_controls.h"
#include "types.h"

#include <QPlainTextEdit>

#include <cstdint>
#include <string_view>
#include <utility>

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

// A text box as the forms run time has it. Each way text reaches or leaves it
// is put to Admit first, or just after where the document took it unasked,
// and what Admit lets in is what goes in. Its text is counted in UTF-16 units
// with every line break as CR LF; Tab and Shift+Tab always move the focus.
// Text neither drags out of it nor drops into it.
class TextBox final : public QPlainTextEdit {
    Q_OBJECT

public:
    // Starts with `text`, the caret after it, as a plain text edit is made:
    // a first text raises no edited().
    TextBox(std::u16string_view text, BoxAdmission admission, bool multiLine, Qt::Alignment alignment, QWidget* parent);

    // The document's text, every line break as CR LF.
    [[nodiscard]] Text text() const;
    // Replaces the units [from, to) of text(). With `joinsUserEdit` an undo
    // takes it back together with the user's edit being handled; otherwise
    // the undo history starts afresh.
    void replace(std::size_t from, std::size_t to, std::u16string_view text, bool joinsUserEdit);
    [[nodiscard]] Selection selection() const;
    void select(Selection selection);

signals:
    // After every change of the document's text, by whatever route, with the
    // text it left.
    void edited(const Text& text);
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
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Who changes the document: someone outside, whose change is put to
    // Admit after the fact and reported once for the final text; the box
    // itself, which reports at once; or a step that reports once it is done.
    enum class Source : std::uint8_t { Outside, Box, Held };

    // Every change of the document ends here, whatever made it.
    void documentChanged();
    // What Admit lets in of an edit of the selection by `route`, in units.
    [[nodiscard]] std::optional<TextEdit> admit(EntryRoute route, Text inserted) const;
    // Carries out an edit that Admit let in.
    void apply(const TextEdit& edit);
    // A deletion by a key, or a cut that also copies what it takes.
    void deleteBy(Deletion deletion, bool cut);
    // Takes back what an outside change put in that does not fit.
    void admitOutsideChange();
    // A write from outside that came as several changes (a screen reader's
    // replace is a deletion and an insertion) becomes one undo step.
    void joinOutsideSteps();
    void stepHistory(bool redo);
    // Lays the text out shaped only while it needs shaping.
    void chooseShaping(const Text& text);
    void report();

    BoxAdmission admission_;
    bool multiLine_;
    Source source_ = Source::Outside;
    bool reportPending_ = false;
    // The first text is laid out shaped, as the captions are: the unshaped
    // font engine is loaded at the first edit, not for the first frame.
    bool shaped_ = true;
    int outsideSteps_ = 0;               // undo steps the outside write pending report made
    std::pair<int, int> lastInsertion_;  // the last change's position and length in the document
};

#pragma once

#include "admission.h"
#include "native_controls.h"
#include "types.h"

#include <QPlainTextEdit>

#include <cstdint>
#include <string_view>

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
    TextBox(std::u16string_view text, BoxAdmission admission, Qt::Alignment alignment, QWidget* parent);

    // The document's text, every line break as CR LF.
    [[nodiscard]] Text text() const;
    // Replaces the units [from, to) of text(); `kind` says what it does to
    // the undo history.
    void replace(std::size_t from, std::size_t to, std::u16string_view text, WriteKind kind);
    [[nodiscard]] Selection selection() const;
    void select(Selection selection);
    // Another program's or an assistive tool's write of the document's
    // characters [from, to), put to Admit by `route` with the place it names;
    // a place outside the text is refused. True when the box took it.
    bool writeFromOutside(int from, int to, const QString& text, EntryRoute route);
    // An assistive tool's cut of the document's characters [from, to): the
    // user's cut of that range, the clipboard given what left the box.
    bool cutFromOutside(int from, int to);

signals:
    // After every change of the document's text, by whatever route, with the
    // text it left.
    void edited(const Text& text);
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
    // Who changes the document: a route the box does not know, whose change
    // is put to Admit after the fact as another program's and reported once
    // for the final text; the box itself, which reports at once; or a step
    // that reports once it is done.
    enum class Source : std::uint8_t { Outside, Box, Held };

    // Every change of the document ends here, whatever made it.
    void documentChanged();
    // What Admit lets in of an edit of the selection by `route`, in units.
    [[nodiscard]] std::optional<TextEdit> admit(EntryRoute route, Text inserted) const;
    // Carries out an edit that Admit let in.
    void apply(const TextEdit& edit);
    // An input method's commit that replaces a range of its own instead of
    // the selection.
    void replaceComposed(QInputMethodEvent& event);
    // A deletion by a key, or a cut that also copies what it takes.
    void deleteBy(Deletion deletion, bool cut);
    // The units of the text that a place of the document names; a place
    // outside the document stays outside the text, for Admit to refuse.
    [[nodiscard]] std::size_t unitAt(const Text& units, int place) const;
    // Writes what Admit let in of an outside write, reported once.
    void writeHeld(const Text& units, const TextEdit& edit);
    // Turns a change that no route announced into what Admit answers for it
    // as another program's write: the whole, cut to fit, or nothing.
    void admitOutsideChange();
    // Reports an outside write once, after whatever else it changes.
    void reportLater();
    // A write from outside that came as several changes (a deletion and an
    // insertion) becomes one undo step.
    void joinOutsideSteps();
    void stepHistory(bool redo);
    // Lays the text out shaped only while it needs shaping.
    void chooseShaping(const Text& text);
    void report();

    BoxAdmission admission_;
    Source source_ = Source::Outside;
    bool reportPending_ = false;
    // The first text is laid out shaped, as the captions are: the unshaped
    // font engine is loaded at the first edit, not for the first frame.
    bool shaped_ = true;
    int outsideSteps_ = 0;  // undo steps the outside write pending report made
    Text current_;          // the document's text as last taken, every line break as CR LF
};

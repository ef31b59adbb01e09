// The Qt window driven as a user drives it: key and mouse events go to the
// window's QWindow, so focus, modality and shortcuts take their real path.

#include "qt_window.h"
#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_startup.h"
#include "brenlo_window.h"
#include "number_routines.h"
#include "runtime_error.h"
#include "startup.h"
#include "window_description.h"
#include "window_driver.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QFontInfo>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace {

// Builds the object name the window gives a box, so txtH with Index 2 gives "txtH(2)". The window
// lookups and the log lines both use this form.
QString ObjectName(Box box) {
    return QStringLiteral("%1(%2)").arg(box.array == BoxArray::txtd ? "txtd" : "txtH").arg(box.Index);
}

// Takes its own copy of the text and writes CR and LF as \r and \n, so that "1\r\n" logs as 1\r\n
// and a log line or failure message stays on one line.
QString Visible(QString text) {
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
}

// Brenlo's own code, with a line in the log for each event that reaches it;
// a Change line shows the text that the handler gets.
class Recorder final : public FormHandlers {
public:
    // Wraps a real Brenlo on the same controls. Each handler writes its log line before
    // forwarding, so the log shows the order in which handlers are entered. A Change that Brenlo
    // causes from inside another Change is therefore logged after the outer one.
    Recorder(Controls& controls, QStringList& log) : brenlo(controls), controls_(controls), log_(log) {}

    void txtd_Change(Integer Index) override {
        logChange(txtd(Index));
        brenlo.txtd_Change(Index);
    }
    void txtd_GotFocus(Integer Index) override {
        log_ << QStringLiteral("txtd_GotFocus(%1)").arg(Index);
        brenlo.txtd_GotFocus(Index);
    }
    void txtH_Change(Integer Index) override {
        logChange(txtH(Index));
        brenlo.txtH_Change(Index);
    }
    void txtH_GotFocus(Integer Index) override {
        log_ << QStringLiteral("txtH_GotFocus(%1)").arg(Index);
        brenlo.txtH_GotFocus(Index);
    }

    // Public so that a test can read Brenlo's state, such as decActiveValue, after driving the
    // window.
    Brenlo brenlo;

private:
    // Reads the box's text at the moment the handler runs. name.left(4) gives "txtd" or "txtH" and
    // name.mid(4) gives "(0)", so a line reads txtd_Change(0) "255".
    void logChange(Box box) {
        const QString name = ObjectName(box);
        log_ << QStringLiteral("%1_Change%2 \"%3\"")
                    .arg(name.left(4), name.mid(4), Visible(QString::fromStdU16String(controls_.GetText(box))));
    }

    // Both are references, so a Recorder must not outlive the window's controls or the test's log.
    Controls& controls_;
    QStringList& log_;
};

// Code whose GotFocus asks for a box that does not exist.
class Faulty final : public FormHandlers {
public:
    // Every handler counts its call. GotFocus then asks for txtd(3), but each array has only
    // indices 0 to 2, so the first focus raises a run-time error; the test expects exactly one
    // call before the program stops.
    Faulty(Controls& controls, int& calls) : controls_(controls), calls_(calls) {}

    void txtd_Change(Integer) override { ++calls_; }
    void txtd_GotFocus(Integer) override {
        ++calls_;
        controls_.GetText(txtd(3));
    }
    void txtH_Change(Integer) override { ++calls_; }
    void txtH_GotFocus(Integer) override { ++calls_; }

private:
    Controls& controls_;
    int& calls_;
};

// Filled in by answerNextMessage while the message is open. keysChangedNothing records whether
// typing into the window behind the message left every box's text as it was.
struct SeenMessage {
    QString title;
    QString text;
    int buttonCount = 0;
    QMessageBox::Icon icon = QMessageBox::Information;
    bool ownedByWindow = false;
    bool keysChangedNothing = false;
};

// The Qt window's side of the contract suite: keys and commands go to the
// window's QWindow, screen readers' writes through Qt's accessibility, and
// texts are read from the documents.
class QtDriver final : public WindowDriver {
public:
    // Holds the window by reference; the window must outlive the driver.
    explicit QtDriver(QtWindow& window) : window_(window) {}

    Controls& Code() override { return window_.runtime(); }
    // Focuses the edit first so the selection is set in the box that has the focus, and remembers
    // the box, because Carry acts on focus_.
    void Select(Box box, Selection selection) override {
        edit(box)->setFocus();
        window_.SelectInBox(window_.runtime().ControlOf(box), selection);
        focus_ = box;
    }
    // Takes the focus away from whatever widget holds it and gives it back. Some widget must have
    // the focus, or left is null.
    void LeaveAndComeBack() override {
        QWidget* left = QApplication::focusWidget();
        left->clearFocus();
        left->setFocus();
    }
    void Carry(Act act, std::u16string_view input) override;
    // Replaces the whole value through Qt's accessibility layer, as a screen reader would,
    // converting from units to Text first.
    void WriteFromOutside(Box box, std::u16string_view text) override {
        QAccessible::queryAccessibleInterface(edit(box))->setText(QAccessible::Value,
                                                                  QString::fromStdU16String(Text(text)));
        QCoreApplication::processEvents();  // the write's Change comes from the event loop
    }
    // A zero timer fires once the message's own event loop is running. It runs the act while the
    // message is open, then closes the message with OK, so a message box must exist by then.
    void WhileNextMessageOpen(std::function<void()> act) override {
        QTimer::singleShot(0, &window_.form(), [this, act = std::move(act)] {
            act();
            window_.form().findChild<QMessageBox*>()->button(QMessageBox::Ok)->click();
        });
    }
    // Reads the document's raw text, in which blocks are split by paragraph separators. Each
    // paragraph separator, line separator or LF becomes CR LF, so the result is counted in the
    // program's units and can be compared with the runtime's text.
    Text NativeText(Box box) override {
        Text units;
        for (const QChar c : edit(box)->document()->toRawText()) {
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n') {
                units += u"\r\n";
            } else {
                units += c.unicode();
            }
        }
        return units;
    }
    // The cursor's anchor and position are document places; unitsBefore turns them into units.
    Selection NativeSelection(Box box) override {
        const QTextCursor cursor = edit(box)->textCursor();
        return {unitsBefore(box, cursor.anchor()), unitsBefore(box, cursor.position())};
    }
    [[nodiscard]] Window Which() const override { return Window::Qt; }
    // The Qt window can carry out every act of the contract table.
    [[nodiscard]] bool Carries(Act /*act*/) const override { return true; }
    // Through the accessible interface, as AT-SPI's insertion comes.
    void InsertFromOutside(Box box, std::size_t at, std::u16string_view text) override {
        // The accessible interface counts a line break as one place, while at counts it as two
        // units. Subtracting the CRs that come before at converts it: for "1\r\n2" and at 4 there
        // is one CR, so the insertion goes to place 3, after the break.
        const Text units = NativeText(box);
        // A unit past the text stays past it in the document's count.
        const std::size_t within = std::min(at, units.size());
        const std::size_t breaks =
            std::size_t(std::count(units.begin(), units.begin() + std::ptrdiff_t(within), u'\r'));
        QAccessible::queryAccessibleInterface(edit(box))->editableTextInterface()->insertText(
            int(at - breaks), QString::fromStdU16String(Text(text)));
        QCoreApplication::processEvents();
    }
    // Straight into the document through a cursor of its own: no key, no
    // input method, no accessible call.
    void WriteBehind(Box box, std::u16string_view text) override {
        // A cursor of its own selects the whole document and types over it. CR LF becomes LF
        // because the document holds a break as one character.
        QTextCursor cursor(edit(box)->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(QString::fromStdU16String(Text(text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCoreApplication::processEvents();
    }

private:
    // Finds the edit by object name. The result is null if there is no such box, and callers use
    // it without checking.
    [[nodiscard]] QPlainTextEdit* edit(Box box) const {
        const QString name = QStringLiteral("%1(%2)").arg(box.array == BoxArray::txtd ? "txtd" : "txtH").arg(box.Index);
        return window_.form().findChild<QPlainTextEdit*>(name);
    }
    // Takes the first position places of the raw text and adds one unit for each paragraph
    // separator or LF in them, because each stands for CR LF. For "1", a separator, then "2",
    // position 2 gives 2 + 1 = 3 units.
    std::size_t unitsBefore(Box box, int position) {
        const QString raw = edit(box)->document()->toRawText().left(position);
        return std::size_t(raw.size() + raw.count(QChar::ParagraphSeparator) + raw.count(u'\n'));
    }
    // Sent to the window handle so the shortcut is resolved through Qt's real key mapping, as a
    // user's would be.
    void command(QKeySequence::StandardKey key) { QTest::keySequence(window_.form().windowHandle(), key); }

    QtWindow& window_;
    // The box Carry acts on until Select names another.
    Box focus_ = txtd(0);
};

// Performs one act of the contract on focus_, sending it by the same route a user, an input
// method, a screen reader or the clipboard would use.
void QtDriver::Carry(Act act, std::u16string_view input) {
    QWindow* window = window_.form().windowHandle();
    const QString text = QString::fromStdU16String(Text(input));
    switch (act) {
    // Both read-only acts first make the box read-only. The Outside variant then writes through
    // accessibility and stops; the Type variant falls through and types the input.
    case Act::ReadOnlyThenType:
    case Act::ReadOnlyThenOutside:
        edit(focus_)->setReadOnly(true);
        if (act == Act::ReadOnlyThenOutside) {
            WriteFromOutside(focus_, input);
            break;
        }
        [[fallthrough]];
    case Act::Type:
    case Act::TypeThenUndo:
    case Act::TypeThenUndoRedo:
        // Keys splits the input into keys. CR LF is one key, sent as Return; each other key is
        // sent as text with no key code, so characters outside the keyboard still arrive as typed
        // text.
        for (const std::u16string_view key : Keys(input)) {
            if (key == u"\r\n") {
                QTest::keyClick(window, Qt::Key_Return);
            } else {
                QTest::sendKeyEvent(QTest::Click, window, Qt::Key(0), QString::fromStdU16String(Text(key)),
                                    Qt::NoModifier);
            }
        }
        // The undo and redo come through the shortcuts after typing, so the typed keys must form
        // steps of the history.
        if (act == Act::TypeThenUndo || act == Act::TypeThenUndoRedo) {
            command(QKeySequence::Undo);
        }
        if (act == Act::TypeThenUndoRedo) {
            command(QKeySequence::Redo);
        }
        break;
    case Act::Compose: {
        // A commit with no pre-edit inserts its text at the caret, as an input method's finished
        // composition does.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit(focus_), &commit);
        break;
    }
    case Act::DeleteWordBackwards:
        command(QKeySequence::DeleteStartOfWord);
        break;
    case Act::DeleteWordForwards:
        command(QKeySequence::DeleteEndOfWord);
        break;
    case Act::OutsideInsert:
        // Inserts at the caret, which NativeSelection gives in units.
        InsertFromOutside(focus_, NativeSelection(focus_).position, input);
        break;
    case Act::Undo:
        command(QKeySequence::Undo);
        break;
    case Act::Redo:
        command(QKeySequence::Redo);
        break;
    case Act::TwoBackspacesThenUndo:
        QTest::keyClick(window, Qt::Key_Backspace);
        QTest::keyClick(window, Qt::Key_Backspace);
        command(QKeySequence::Undo);
        break;
    case Act::ComposeDeletingBefore: {
        // As IBus's "delete surrounding text" of one place before the caret.
        QInputMethodEvent deletion;
        // An empty commit string that replaces one place starting one before the caret removes the
        // character before it.
        deletion.setCommitString(QString(), -1, 1);
        QApplication::sendEvent(edit(focus_), &deletion);
        break;
    }
    case Act::PreeditThenCancel: {
        // Shows the text as a pre-edit, then sends an empty event that ends the pre-edit with no
        // commit.
        QInputMethodEvent preedit(text, {});
        QApplication::sendEvent(edit(focus_), &preedit);
        QInputMethodEvent cancel;
        QApplication::sendEvent(edit(focus_), &cancel);
        break;
    }
    case Act::BehindThenType:
        // The write goes in behind every route; End and a typed 5 then check that the box still
        // accepts ordinary typing afterwards.
        WriteBehind(focus_, input);
        QTest::keyClick(window, Qt::Key_End);
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_5, QStringLiteral("5"), Qt::NoModifier);
        break;
    case Act::Paste:
        // Puts the text on the system clipboard, then pastes through the shortcut so the box's own
        // paste route runs.
        QApplication::clipboard()->setText(text);
        command(QKeySequence::Paste);
        break;
    case Act::Outside:
        WriteFromOutside(focus_, input);
        break;
    case Act::Backspace:
        QTest::keyClick(window, Qt::Key_Backspace);
        break;
    case Act::Delete:
        QTest::keyClick(window, Qt::Key_Delete);
        break;
    case Act::Cut:
        command(QKeySequence::Cut);
        break;
    }
}

}  // namespace

// Registered so that Box and Selection can be columns of data-driven tests and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Selection)

class QtWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function: a fresh window with a Recorder and an empty log.
    void init();
    // Destroys the window after each test, so the next test never sees the last one's state.
    void cleanup();

    void firstShow();
    void geometryFollowsTheDescriptionThroughResizeAndMaximise();
    void sharedFontResolvesToLiberationSansBold();
    void digitsStandWholeInTheBoxes();
    void textIsLaidOutInItsShapedGlyphs_data();
    void textIsLaidOutInItsShapedGlyphs();
    void captionsStandWhole();
    void accessibleNamesAndTexts();
    void tabAndShiftTabGoRoundInTabIndexOrder();
    void clicksFocusBoxesAndSwatchButNotLabels();
    void decimalWorkedExample();
    void hexWorkedExample();
    void typingIntoAnEmptiedHexBoxKeepsTheCaret();
    void messages_data();
    void messages();
    void closingWhileAMessageIsOpenEndsAsANormalClose();
    void pasteInsertsWhatFits_data();
    void pasteInsertsWhatFits();
    void undoAndRedoRaiseChange();
    void undoTakesBackAHexEditWithItsWriteBackAsOneStep();
    void typedCharacterGoesInWholeOrNotAtAll_data();
    void typedCharacterGoesInWholeOrNotAtAll();
    void selectedTextNeitherDragsNorTakesDrops();
    void accessibleWritesAreCutToWhatFits_data();
    void accessibleWritesAreCutToWhatFits();
    void accessibleWritesTakeTheirPlaceAsGiven_data();
    void accessibleWritesTakeTheirPlaceAsGiven();
    void changesByUnknownRoutesArePutToAdmit_data();
    void changesByUnknownRoutesArePutToAdmit();
    void refusedWritesWhileAMessageIsOpenKeepTheHistory();
    void focusComesBackWithoutGotFocus();
    void decimalBeyondTheDoubleRangeGetsTheMessage();
    void inputMethodCommitRaisesChangeAndFits();
    void inputMethodPreeditChangesNothing();
    void inputMethodRangesAndPreeditsEditTheBox_data();
    void inputMethodRangesAndPreeditsEditTheBox();
    void contextMenuEditsAreTheBoxsOwn();
    void badIndexIsARuntimeError();
    void runtimeErrorInAHandlerShowsItsMessageAndStops();
    void iconComesFromItsPixels();
    void routeContract_data();
    void routeContract();
    void writeContract_data();
    void writeContract();
    void windowContract_data();
    void windowContract();

private:
    // Destroys any window first, then builds the Brenlo form with the given form code, shows it
    // and waits until it is active.
    void build(const QtWindow::FormCodeFactory& createFormCode);
    // One case of the contract table on a fresh window, its failures reported.
    using ContractCase = std::function<std::string(WindowDriver& driver, ChangeRecorder& recorder)>;
    // Builds a fresh window with a ChangeRecorder, runs the case through a QtDriver and fails with
    // the case's text if any failure was reported.
    void runContractCase(const ContractCase& run);
    QWidget* control(const QString& name) const;
    QPlainTextEdit* box(Box box) const { return qobject_cast<QPlainTextEdit*>(control(ObjectName(box))); }
    QString text(Box box) const { return QString::fromStdU16String(window_->runtime().GetText(box)); }
    QStringList texts() const;
    QColor swatchColour() const;
    // Keys go to the form's window handle, so focus and shortcuts are resolved by Qt as for real
    // input.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& keys);
    void click(QWidget* widget);
    // Clicks into the box, selects its whole text and types over it.
    void enter(Box box, const QString& keys);
    // Reads the next message box and closes it with OK, after typing into the
    // window behind it.
    void answerNextMessage(SeenMessage& seen);

    // The window under test. It is rebuilt by build and released in cleanup.
    std::unique_ptr<QtWindow> window_;
    // Filled by the Recorder through a reference, so it must outlive the window's form code.
    QStringList log_;
};

// The log is cleared before the new Recorder starts writing to it, so the window's first focus
// events are the first lines.
void QtWindowTest::init() {
    log_.clear();
    build([this](Controls& controls) { return std::make_unique<Recorder>(controls, log_); });
}

void QtWindowTest::cleanup() {
    window_.reset();
}

// The old window and its form code go before the new one is created, so a Recorder from the
// previous build never writes to the log.
void QtWindowTest::build(const QtWindow::FormCodeFactory& createFormCode) {
    window_.reset();
    window_ = std::make_unique<QtWindow>(BrenloWindow(), createFormCode, BrenloStartup().applicationTitle);
    window_->form().show();
    // Keyboard events sent to the window handle only reach widgets once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window_->form()));
}

// A misspelt name aborts the run with the name, instead of failing later on a null pointer.
QWidget* QtWindowTest::control(const QString& name) const {
    auto* widget = window_->form().findChild<QWidget*>(name);
    if (widget == nullptr) {
        qFatal("no control %s", qPrintable(name));
    }
    return widget;
}

// Lists the texts colour by colour, each decimal box followed by its hex box, as in {"255", "FF",
// ...}.
QStringList QtWindowTest::texts() const {
    QStringList all;
    for (Integer i = 0; i < 3; ++i) {
        all << text(txtd(i)) << text(txtH(i));
    }
    return all;
}

// Renders the swatch and reads the pixel at its centre, so the check sees what is painted rather
// than a stored colour.
QColor QtWindowTest::swatchColour() const {
    QWidget* swatch = control(QStringLiteral("picC"));
    return swatch->grab().toImage().pixelColor(swatch->rect().center());
}

void QtWindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window_->form().windowHandle(), key, modifiers);
}

// Each character is sent as its Latin-1 key, so only keys within Latin-1 can be typed this way.
void QtWindowTest::type(const QString& keys) {
    for (const QChar key : keys) {
        QTest::keyClick(window_->form().windowHandle(), key.toLatin1());
    }
}

// Clicks the widget's centre, mapped into the form and sent to the window handle, so Qt's own
// click-to-focus handling decides where the focus goes.
void QtWindowTest::click(QWidget* widget) {
    QTest::mouseClick(window_->form().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(&window_->form(), widget->rect().center()));
}

// Select All and then typing replaces the whole text. Each key raises its own Change, so typing
// "25" passes through "2".
void QtWindowTest::enter(Box target, const QString& keys) {
    click(box(target));
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::SelectAll);
    type(keys);
}

// Queues a zero timer that runs inside the message's modal loop. If no message is visible it
// returns and leaves seen at its defaults, so the caller's checks fail. It types 7 and Backspace
// behind the message before closing it with OK, or rejects it if there is no OK button.
void QtWindowTest::answerNextMessage(SeenMessage& seen) {
    QTimer::singleShot(0, this, [this, &seen] {
        auto* message = window_->form().findChild<QMessageBox*>();
        if (message == nullptr || !message->isVisible()) {
            return;
        }
        seen.title = message->windowTitle();
        seen.text = message->text();
        seen.buttonCount = static_cast<int>(message->buttons().size());
        seen.icon = message->icon();
        // The message must be a top-level window parented to the form, so it is modal to this
        // window.
        seen.ownedByWindow = message->parentWidget() == &window_->form() && message->isWindow();
        const QStringList before = texts();
        type(QStringLiteral("7"));
        press(Qt::Key_Backspace);
        // The keys were sent to the window behind the message, so an equal list shows that the
        // message blocked them.
        seen.keysChangedNothing = texts() == before;
        if (QAbstractButton* ok = message->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            message->reject();
        }
    });
}

// Builds with the program's real form code in place of the Recorder, to check the state the
// program starts in.
void QtWindowTest::firstShow() {
    build(BrenloStartup().createFormCode);
    QCOMPARE(texts(), QStringList({"255", "FF", "255", "FF", "255", "FF"}));
    QCOMPARE(swatchColour(), QColor(Qt::white));
    // At start the focus is on the colour swatch, not in a box.
    QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("picC")));
    QCOMPARE(window_->form().windowTitle(), QStringLiteral("Color and hex conversion demo"));
    QCOMPARE(window_->form().size(), QSize(527, 307));
    // The real form code must be a Brenlo; no decimal edit is marked active at start.
    auto* code = dynamic_cast<Brenlo*>(&window_->formCode());
    QVERIFY(code != nullptr);
    QCOMPARE(code->decActiveValue(), False);
}

void QtWindowTest::geometryFollowsTheDescriptionThroughResizeAndMaximise() {
    // The number of direct children must equal the number of controls in the description, and each
    // control is found by its name, with "(index)" added for array members. Each control's
    // geometry is PixelsOf its described place.
    const auto expectPlaces = [this] {
        const FormDescription& description = BrenloWindow();
        QCOMPARE(window_->form().findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(),
                 qsizetype(description.controls.size()));
        for (const ControlDescription& c : description.controls) {
            QString name = QString::fromLatin1(c.name.data(), qsizetype(c.name.size()));
            if (c.index) {
                name += QStringLiteral("(%1)").arg(*c.index);
            }
            QCOMPARE(control(name)->geometry(),
                     QRect(PixelsOf(c.left), PixelsOf(c.top), PixelsOf(c.width), PixelsOf(c.height)));
        }
    };
    // The same places are checked after growing, shrinking and maximising the form, so controls
    // keep their described geometry whatever size the window has.
    expectPlaces();
    window_->form().resize(800, 600);
    QTRY_COMPARE(window_->form().size(), QSize(800, 600));
    expectPlaces();
    window_->form().resize(200, 100);
    QTRY_COMPARE(window_->form().size(), QSize(200, 100));
    expectPlaces();
    window_->form().showMaximized();
    QTRY_VERIFY(window_->form().isMaximized());
    expectPlaces();
}

void QtWindowTest::sharedFontResolvesToLiberationSansBold() {
    // Boxes and labels from both ends of the form resolve to the same face: 18 pixels, bold, not
    // italic. The swatch's font is checked only for not being bold.
    for (const char* name : {"txtd(0)", "txtH(2)", "Label1", "Label5"}) {
        const QFontInfo info(control(QString::fromLatin1(name))->font());
        QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(info.pixelSize(), 18);
        QVERIFY(info.bold());
        QVERIFY(!info.italic());
    }
    const QFontInfo swatchFont(control(QStringLiteral("picC"))->font());
    QVERIFY(!swatchFont.bold());
    // Every label is right-aligned horizontally.
    for (auto* label : window_->form().findChildren<QLabel*>()) {
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
}

void QtWindowTest::digitsStandWholeInTheBoxes() {
    // The first decimal box and the first hex box are checked, each 41 by 28 pixels with neither
    // scroll bar shown.
    for (const Box b : {txtd(0), txtH(0)}) {
        QPlainTextEdit* edit = box(b);
        QCOMPARE(edit->size(), QSize(41, 28));
        QCOMPARE(edit->verticalScrollBar()->isVisible(), false);
        QCOMPARE(edit->horizontalScrollBar()->isVisible(), false);
        const QFontMetrics metrics(edit->font());
        const int margin = qCeil(edit->document()->documentMargin());
        // The text and the caret after it, and a whole line, inside the margins.
        QVERIFY(metrics.horizontalAdvance(text(b)) + 1 + 2 * margin <= edit->viewport()->width());
        QVERIFY(metrics.lineSpacing() + 2 * margin <= edit->viewport()->height());
        // Right-justified: the text ends at the right margin, the slack on its left.
        QTextCursor start(edit->document());
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        // With right justification the end of the text sits exactly at the viewport's width minus
        // the margin, and the start sits one text width to the left of it.
        QCOMPARE(edit->cursorRect(end).left(), edit->viewport()->width() - margin);
        QCOMPARE(edit->cursorRect(start).left(), edit->cursorRect(end).left() - metrics.horizontalAdvance(text(b)));
        // The whole text is on one line, so nothing wrapped out of sight.
        QCOMPARE(edit->document()->documentLayout()->documentSize().height(), 1.0);
    }
}

void QtWindowTest::textIsLaidOutInItsShapedGlyphs_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << QStringLiteral("255");
    QTest::newRow("a kerning pair") << QStringLiteral("FA");
    QTest::newRow("Arabic letters that join") << QString::fromUtf16(u"\u0628\u0628\u0628");
    QTest::newRow("stacked marks") << QString::fromUtf16(u"a\u0308\u0304");
}

// A box lays plain text out unshaped, which is cheaper; whatever it holds
// must still come out in the glyphs, and at the places, that shaping gives.
void QtWindowTest::textIsLaidOutInItsShapedGlyphs() {
    QFETCH(QString, text);
    window_->runtime().SetText(txtd(0), u"255");
    window_->runtime().SetText(txtd(0), text.toStdU16String());
    const QTextDocument& document = *box(txtd(0))->document();
    QFont shaped = document.defaultFont();
    // The copy keeps the box's font but uses the default style strategy, dropping whatever
    // strategy the box chose. Equal glyph lists then show that the box's strategy changes neither
    // the glyphs nor their places.
    shaped.setStyleStrategy(QFont::PreferDefault);
    // Lays the text out on one line and lists each glyph's index with its position, across all
    // glyph runs.
    const auto glyphsIn = [&text](const QFont& font) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<std::pair<quint32, QPointF>> glyphs;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
                glyphs.append({run.glyphIndexes()[i], run.positions()[i]});
            }
        }
        return glyphs;
    };
    QCOMPARE(glyphsIn(document.defaultFont()), glyphsIn(shaped));
}

void QtWindowTest::captionsStandWhole() {
    const auto labels = window_->form().findChildren<QLabel*>();
    // The form has exactly five labels.
    QCOMPARE(labels.size(), 5);
    for (const QLabel* label : labels) {
        // Across: the cells are a pixel shorter than the font's full height.
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
    }
}

// Checks each control's accessible name, then that a hex box presents as editable text whose
// contents a screen reader can read.
void QtWindowTest::accessibleNamesAndTexts() {
    const std::vector<std::pair<QString, QString>> names = {
        {"txtd(0)", "Red decimal"}, {"txtd(1)", "Green decimal"}, {"txtd(2)", "Blue decimal"}, {"txtH(0)", "Red hex"},
        {"txtH(1)", "Green hex"},   {"txtH(2)", "Blue hex"},      {"picC", "Colour swatch"},   {"Label1", "Red"},
        {"Label4", "Dec"},
    };
    for (const auto& [name, accessibleName] : names) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control(name));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    }
    // Typing 25 into the green decimal box makes Brenlo write 19 into the green hex box, and the
    // accessible text must show that value.
    enter(txtd(1), QStringLiteral("25"));
    QAccessibleInterface* hex = QAccessible::queryAccessibleInterface(box(txtH(1)));
    QCOMPARE(hex->role(), QAccessible::EditableText);
    QVERIFY(hex->textInterface() != nullptr);
    QCOMPARE(hex->textInterface()->text(0, hex->textInterface()->characterCount()), QStringLiteral("19"));
}

void QtWindowTest::tabAndShiftTabGoRoundInTabIndexOrder() {
    // From the swatch, which has the focus at start, Tab goes first to txtd(0) and ends back on
    // picC.
    const QStringList forward = {"txtd(0)", "txtd(1)", "txtd(2)", "txtH(0)", "txtH(1)", "txtH(2)", "picC"};
    for (const QString& expected : forward) {
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(expected));
    }
    // Only the boxes log: the Recorder has handlers only for the two box arrays.
    QCOMPARE(log_, QStringList({"txtd_GotFocus(0)", "txtd_GotFocus(1)", "txtd_GotFocus(2)", "txtH_GotFocus(0)",
                                "txtH_GotFocus(1)", "txtH_GotFocus(2)"}));
    log_.clear();
    // Starting one before the end skips picC, where the focus already is, so Shift+Tab goes from
    // txtH(2) back down to txtd(0). One more press wraps round to picC.
    for (auto expected = forward.crbegin() + 1; expected != forward.crend(); ++expected) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), control(*expected));
    }
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("picC")));
    QCOMPARE(log_, QStringList({"txtH_GotFocus(2)", "txtH_GotFocus(1)", "txtH_GotFocus(0)", "txtd_GotFocus(2)",
                                "txtd_GotFocus(1)", "txtd_GotFocus(0)"}));
    // Tab never goes into the text, whatever the modifiers. The box has room.
    press(Qt::Key_Tab);
    // Tab has taken the focus from picC to txtd(0). End and Backspace leave "25", so the box has
    // room for one more unit.
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    // The Backspace's Change is cleared away, so only the Tab presses are judged: they must add
    // neither text nor a Change.
    log_.clear();
    press(Qt::Key_Tab, Qt::ControlModifier);
    press(Qt::Key_Tab, Qt::AltModifier);
    QCOMPARE(text(txtd(0)), QStringLiteral("25"));
    QCOMPARE(log_, QStringList());
}

void QtWindowTest::clicksFocusBoxesAndSwatchButNotLabels() {
    // Clicking a label must leave the focus on the hex box, while a click on the swatch takes the
    // focus.
    QWidget* const hex = control(QStringLiteral("txtH(1)"));
    click(hex);
    QCOMPARE(QApplication::focusWidget(), hex);
    for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
        click(control(QString::fromLatin1(label)));
        QCOMPARE(QApplication::focusWidget(), hex);
    }
    click(control(QStringLiteral("picC")));
    QCOMPARE(QApplication::focusWidget(), control(QStringLiteral("picC")));
    click(box(txtd(2)));
    // The labels and the swatch add no lines, so only the two boxes' GotFocus lines are logged.
    QCOMPARE(log_, QStringList({"txtH_GotFocus(1)", "txtd_GotFocus(2)"}));
}

void QtWindowTest::decimalWorkedExample() {
    // 25 is 0x19 and 0 is 0, so green and blue are set before the log is cleared.
    enter(txtd(1), QStringLiteral("25"));
    enter(txtd(2), QStringLiteral("0"));
    QCOMPARE(texts(), QStringList({"255", "FF", "25", "19", "0", "0"}));
    log_.clear();

    // Typing 5 after the 25 makes 255, which Brenlo writes to the green hex box as FF. With red
    // already 255 and blue 0 the swatch turns yellow.
    click(box(txtd(1)));
    press(Qt::Key_End);
    type(QStringLiteral("5"));
    QCOMPARE(texts(), QStringList({"255", "FF", "255", "FF", "0", "0"}));
    QCOMPARE(swatchColour(), QColor(255, 255, 0));
    QCOMPARE(log_, QStringList({"txtd_GotFocus(1)", "txtd_Change(1) \"255\"", "txtH_Change(1) \"FF\""}));
}

void QtWindowTest::hexWorkedExample() {
    // The hex digit a is ten, so the red decimal box gets 10 and the swatch is (10, 255, 255).
    enter(txtH(0), QStringLiteral("a"));
    QCOMPARE(texts(), QStringList({"10", "A", "255", "FF", "255", "FF"}));
    QCOMPARE(swatchColour(), QColor(10, 255, 255));
    // The outer Change sees "a"; the write-back of "A" nests a second one.
    QCOMPARE(log_, QStringList(
                       {"txtH_GotFocus(0)", "txtH_Change(0) \"a\"", "txtH_Change(0) \"A\"", "txtd_Change(0) \"10\""}));
    auto& recorder = dynamic_cast<Recorder&>(window_->formCode());
    // A hex edit leaves decActiveValue False.
    QCOMPARE(recorder.brenlo.decActiveValue(), False);
}

void QtWindowTest::typingIntoAnEmptiedHexBoxKeepsTheCaret() {
    // Select All and Delete empty the blue hex box. Typing ab then gives AB, which is 171 in
    // decimal.
    click(box(txtH(2)));
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::SelectAll);
    press(Qt::Key_Delete);
    QCOMPARE(text(txtH(2)), QString());
    type(QStringLiteral("ab"));
    QCOMPARE(text(txtH(2)), QStringLiteral("AB"));
    QCOMPARE(text(txtd(2)), QStringLiteral("171"));
    QCOMPARE(swatchColour(), QColor(255, 255, 171));
    // Typed at the start, "c" leaves the caret after it: Backspace takes it away.
    press(Qt::Key_Backspace);
    press(Qt::Key_Home);
    type(QStringLiteral("c"));
    // The write-back turns c into C, and the caret stays just after it rather than moving to the
    // end, so the next Backspace removes the C.
    QCOMPARE(text(txtH(2)), QStringLiteral("CA"));
    press(Qt::Key_Backspace);
    QCOMPARE(text(txtH(2)), QStringLiteral("A"));
}

// Each row's last key is the one that opens the message. otherBox is what the partner box holds
// after the keys before it: "25" wrote 19, and an empty hex entry left the decimal box at 255.
void QtWindowTest::messages_data() {
    QTest::addColumn<Box>("target");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("otherBox");
    QTest::newRow("decimal above 255") << txtd(1) << "256"
                                       << "Enter a number between 0 and 255."
                                       << "19";
    QTest::newRow("decimal below 0") << txtd(1) << "-1"
                                     << "Enter a number between 0 and 255."
                                     << "0";
    QTest::newRow("not a hex digit") << txtH(2) << "g"
                                     << "Enter a number between 0 and FF."
                                     << "255";
}

void QtWindowTest::messages() {
    QFETCH(Box, target);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(QString, otherBox);

    SeenMessage seen;
    // All keys but the last are typed before the answer is queued, so the message being read is
    // the one that the last key opens.
    enter(target, keys.chopped(1));
    const QColor colourBefore = swatchColour();
    answerNextMessage(seen);
    // The key's Change opens the message modally, and answerNextMessage's timer runs inside that
    // modal loop before type returns.
    type(keys.right(1));

    QCOMPARE(seen.title, QStringLiteral("Brenlo"));
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.buttonCount, 1);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QVERIFY(seen.ownedByWindow);
    QVERIFY(seen.keysChangedNothing);
    // The rejected text stays as typed, and nothing else changes.
    QCOMPARE(text(target), keys);
    // The other box of the same colour is found by swapping the array and keeping the index.
    QCOMPARE(text({target.array == BoxArray::txtd ? BoxArray::txtH : BoxArray::txtd, target.Index}), otherBox);
    QCOMPARE(swatchColour(), colourBefore);
    // The focus comes back to the box, and that is no new GotFocus.
    QTRY_COMPARE(QApplication::focusWidget(), control(ObjectName(target)));
    // The last log line is still the Change, so the focus coming back raised no GotFocus.
    QVERIFY(log_.last().contains(QStringLiteral("_Change")));
}

void QtWindowTest::pasteInsertsWhatFits_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("result");
    // The document keeps these as line breaks, so they count two units.
    QTest::newRow("U+FDD0 that does not fit") << "12\uFDD0"
                                              << "12";
    QTest::newRow("U+FDD1") << "1\uFDD13"
                            << "1\r\n";
    QTest::newRow("paragraph separator") << "1\u20292"
                                         << "1\r\n";
    QTest::newRow("line separator that does not fit") << "12\u2028"
                                                      << "12";
}

void QtWindowTest::pasteInsertsWhatFits() {
    QFETCH(QString, clipboard);
    QFETCH(QString, result);
    QApplication::clipboard()->setText(clipboard);
    click(box(txtd(2)));
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::SelectAll);
    // The log is cleared after Select All, so the first line is the paste's Change, carrying the
    // text that went in.
    log_.clear();
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::Paste);
    QCOMPARE(text(txtd(2)), result);
    QCOMPARE(log_.first(), QStringLiteral("txtd_Change(2) \"%1\"").arg(Visible(result)));
}

void QtWindowTest::undoAndRedoRaiseChange() {
    // Backspace turns 255 into 25, written to the red hex box as 19.
    click(box(txtd(0)));
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    QCOMPARE(texts().mid(0, 2), QStringList({"25", "19"}));
    log_.clear();
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::Undo);
    QCOMPARE(texts().mid(0, 2), QStringList({"255", "FF"}));
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::Redo);
    QCOMPARE(texts().mid(0, 2), QStringList({"25", "19"}));
    // The undo and the redo each raise the decimal box's Change and then, through Brenlo, the hex
    // box's Change.
    QCOMPARE(log_, QStringList({"txtd_Change(0) \"255\"", "txtH_Change(0) \"FF\"", "txtd_Change(0) \"25\"",
                                "txtH_Change(0) \"19\""}));
}

void QtWindowTest::undoTakesBackAHexEditWithItsWriteBackAsOneStep() {
    // Typing a into the red hex box makes Brenlo write back A, and one Undo must take back both,
    // returning to FF and 255.
    enter(txtH(0), QStringLiteral("a"));
    QCOMPARE(texts().mid(0, 2), QStringList({"10", "A"}));
    log_.clear();
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::Undo);
    QCOMPARE(texts().mid(0, 2), QStringList({"255", "FF"}));
    QCOMPARE(swatchColour(), QColor(Qt::white));
    // The undo raises the hex box's Change; the decimal box then follows from it.
    QCOMPARE(log_, QStringList({"txtH_Change(0) \"FF\"", "txtd_Change(0) \"255\""}));
    // Nothing older: the history starts at the text the window was built with.
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::Undo);
    QCOMPARE(texts().mid(0, 2), QStringList({"255", "FF"}));
    // Both usual redo shortcuts must bring back A and 10 as one step, raising the same two
    // Changes.
    for (const QKeySequence& redo :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        log_.clear();
        QTest::keySequence(window_->form().windowHandle(), redo);
        QCOMPARE(texts().mid(0, 2), QStringList({"10", "A"}));
        QCOMPARE(log_, QStringList({"txtH_Change(0) \"A\"", "txtd_Change(0) \"10\""}));
        QTest::keySequence(window_->form().windowHandle(), QKeySequence::Undo);
        QCOMPARE(texts().mid(0, 2), QStringList({"255", "FF"}));
    }
}

void QtWindowTest::typedCharacterGoesInWholeOrNotAtAll_data() {
    QTest::addColumn<Box>("target");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("otherBox");
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // A full box of three units takes none of the three tabs. With "25" the first tab fills the
    // third unit and the other two do not fit, while the hex box keeps 19.
    QTest::newRow("Ctrl+Alt+I tab into a full box") << txtd(0) << "255" << int(Qt::Key_I) << "\t" << ctrlAlt << "255"
                                                    << "FF";
    QTest::newRow("Ctrl+Alt+I tab with room") << txtd(0) << "25" << int(Qt::Key_I) << "\t" << ctrlAlt << "25\t"
                                              << "19";
}

void QtWindowTest::typedCharacterGoesInWholeOrNotAtAll() {
    QFETCH(Box, target);
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, after);
    QFETCH(QString, otherBox);
    enter(target, before);
    press(Qt::Key_End);
    const QStringList logBefore = log_;
    // The key is pressed three times, so a box with room takes one character and the later presses
    // find it full.
    for (int i = 0; i < 3; ++i) {
        QTest::sendKeyEvent(QTest::Click, window_->form().windowHandle(), Qt::Key(key), typed, modifiers);
    }
    QCOMPARE(text(target), after);
    const Box other{target.array == BoxArray::txtd ? BoxArray::txtH : BoxArray::txtd, target.Index};
    QCOMPARE(text(other), otherBox);
    QStringList changes = logBefore;
    // At most one decimal Change is expected, and none when the text ended as it began.
    if (after != before) {
        changes << QStringLiteral("%1_Change(%2) \"%3\"").arg(ObjectName(target).left(4)).arg(target.Index).arg(after);
    }
    QCOMPARE(log_, changes);
}

void QtWindowTest::selectedTextNeitherDragsNorTakesDrops() {
    QWindow* window = window_->form().windowHandle();
    int drags = 0;
    // The watch timer also fires inside the drag's own event loop, so a drag that starts is
    // counted and cancelled instead of blocking the test.
    QTimer dragWatch;
    // A drag runs its own event loop, where this timer sees it.
    QObject::connect(&dragWatch, &QTimer::timeout, &dragWatch, [this, &drags] {
        if (!window_->form().findChildren<QDrag*>().isEmpty()) {
            ++drags;
            QDrag::cancel();
        }
    });
    dragWatch.start(5);
    // Entering 1 makes the green boxes "1" and "1", a text that a moved or copied drop would
    // change.
    enter(txtd(1), QStringLiteral("1"));
    QCOMPARE(texts(), QStringList({"255", "FF", "1", "1", "255", "FF"}));
    // Each pair drags the whole red decimal text once onto another decimal box and once onto a hex
    // box.
    for (const auto& [source, target] : {std::pair{txtd(0), txtd(1)}, std::pair{txtd(0), txtH(2)}}) {
        click(box(source));
        QTest::keySequence(window, QKeySequence::SelectAll);
        log_.clear();
        const QPoint from = box(source)->mapTo(&window_->form(), box(source)->rect().center());
        const QPoint to = box(target)->mapTo(&window_->form(), box(target)->rect().center());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step) {
            // The move goes in ten steps, so it passes Qt's drag start distance as a hand-made
            // drag would.
            QTest::mouseMove(window, from + (to - from) * step / 10);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        // The wait gives the watch timer a few turns after the release.
        QTest::qWait(20);
        QCOMPARE(drags, 0);
        QCOMPARE(texts(), QStringList({"255", "FF", "1", "1", "255", "FF"}));
        QCOMPARE(log_, QStringList());
    }
    // A drop from another program is refused too.
    QMimeData dropped;
    dropped.setText(QStringLiteral("12"));
    QWidget* viewport = box(txtd(1))->viewport();
    const QPoint inside = viewport->rect().center();
    // A drag-enter followed by a drop of "12" is sent straight to the viewport, as a drop from
    // another program arrives. The drop must be refused and the text left as it was.
    QDragEnterEvent enterEvent(inside, Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enterEvent);
    QDropEvent drop(inside, Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(text(txtd(1)), QStringLiteral("1"));
}

// With "12" in a box that holds three units: "3456" inserted at 2 leaves "123", which is 0x7B. A
// surrogate pair or a CR LF needs two units, but only one is free, so neither goes in. "01234"
// over both units is cut to "012", which reads as 12. "1\r\n5" is cut to "1\r\n", which reads as
// 1. "0000001" is cut to "000".
void QtWindowTest::accessibleWritesAreCutToWhatFits_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("otherBox");
    // The decimal box holds "12" and has the focus.
    QTest::newRow("insert, cut") << "insert" << 2 << 0 << "3456"
                                 << "123"
                                 << "7B";
    QTest::newRow("insert, surrogate pair kept whole") << "insert" << 2 << 0 << "\U0001F600"
                                                       << "12"
                                                       << "C";
    QTest::newRow("insert, CR LF kept whole") << "insert" << 1 << 0 << "\r\n"
                                              << "12"
                                              << "C";
    QTest::newRow("replace, cut") << "replace" << 0 << 2 << "01234"
                                  << "012"
                                  << "C";
    QTest::newRow("replace, line break") << "replace" << 0 << 2 << "1\r\n5"
                                         << "1\r\n"
                                         << "1";
    QTest::newRow("replace with the same") << "replace" << 0 << 2 << "12"
                                           << "12"
                                           << "C";
    QTest::newRow("delete") << "delete" << 0 << 1 << ""
                            << "2"
                            << "2";
    QTest::newRow("set text, cut") << "setText" << 0 << 0 << "0000001"
                                   << "000"
                                   << "0";
}

void QtWindowTest::accessibleWritesAreCutToWhatFits() {
    QFETCH(QString, operation);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, written);
    QFETCH(QString, after);
    QFETCH(QString, otherBox);
    enter(txtd(1), QStringLiteral("12"));
    log_.clear();
    // The same accessible interface a screen reader uses. Its editable part carries insert,
    // replace and delete; the whole value is set through setText.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box(txtd(1)));
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable != nullptr);
    if (operation == QLatin1String("insert")) {
        editable->insertText(start, written);
    } else if (operation == QLatin1String("replace")) {
        editable->replaceText(start, end, written);
    } else if (operation == QLatin1String("delete")) {
        editable->deleteText(start, end);
    } else {
        accessible->setText(QAccessible::Value, written);
    }
    // A screen reader's write arrives from outside; its Change follows once.
    QCoreApplication::processEvents();
    QCOMPARE(text(txtd(1)), after);
    QCOMPARE(text(txtH(1)), otherBox);
    // Red and blue are still 255 from the start, so green must equal the number read from the
    // decimal text.
    QCOMPARE(swatchColour(), QColor(255, int(ReadNumber(after.toStdU16String())), 255));
    QStringList changes;
    // A text that ends as "12" raises no Change. When the hex text stays C, writing the same text
    // raises no hex Change, as in the "012" row.
    if (after != QLatin1String("12")) {
        changes << QStringLiteral("txtd_Change(1) \"%1\"").arg(Visible(after));
        if (otherBox != QLatin1String("C")) {
            changes << QStringLiteral("txtH_Change(1) \"%1\"").arg(otherBox);
        }
    }
    QCOMPARE(log_, changes);
    // What a screen reader reads back is the box's text.
    QAccessibleTextInterface* readable = accessible->textInterface();
    // A screen reader counts a line break as one character, so "1\r\n" reads back as two.
    QCOMPARE(readable->characterCount(),
             qsizetype(QString(after).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size()));
}

void QtWindowTest::accessibleWritesTakeTheirPlaceAsGiven_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("after");
    const QString emoji = QStringLiteral("\U0001F600");
    // The text starts as a single emoji, two units long. Inserting at 1, inside the pair, puts the
    // text after the pair. Deleting either half removes the whole pair. Places before 0 or past
    // the end of "12" are refused, and nothing changes.
    QTest::newRow("insert inside a pair goes after it") << emoji << "insert" << 1 << 0 << "1" << emoji + "1";
    QTest::newRow("delete of a first half takes the pair") << emoji << "delete" << 0 << 1 << ""
                                                           << "";
    QTest::newRow("delete of a second half takes the pair") << "1" + emoji << "delete" << 2 << 3 << ""
                                                            << "1";
    QTest::newRow("insert past the end is refused") << "12"
                                                    << "insert" << 3 << 0 << "3"
                                                    << "12";
    QTest::newRow("insert before the start is refused") << "12"
                                                        << "insert" << -1 << 0 << "3"
                                                        << "12";
    QTest::newRow("replace past the end is refused") << "12"
                                                     << "replace" << 0 << 3 << "3"
                                                     << "12";
}

void QtWindowTest::accessibleWritesTakeTheirPlaceAsGiven() {
    QFETCH(QString, before);
    QFETCH(QString, operation);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, written);
    QFETCH(QString, after);
    // The focus goes to txtd(0) so that txtd(1), the box written to, is not the focused one.
    click(box(txtd(0)));
    window_->runtime().SetText(txtd(1), before.toStdU16String());
    QAccessibleEditableTextInterface* editable =
        QAccessible::queryAccessibleInterface(box(txtd(1)))->editableTextInterface();
    QVERIFY(editable != nullptr);
    if (operation == QLatin1String("insert")) {
        editable->insertText(start, written);
    } else if (operation == QLatin1String("replace")) {
        editable->replaceText(start, end, written);
    } else {
        editable->deleteText(start, end);
    }
    QCoreApplication::processEvents();
    // The document and the runtime must agree on the result.
    QCOMPARE(box(txtd(1))->toPlainText(), after);
    QCOMPARE(text(txtd(1)), after);
}

void QtWindowTest::changesByUnknownRoutesArePutToAdmit_data() {
    // Slots of the text edit that the box has no route for, as a plug-in or
    // another part of Qt might call them.
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("after");
    // With "12" and the caret at the end: insertPlainText cuts "3456" to "123" and drops a pair
    // that needs two units. setPlainText cuts "20567" to "205". appendPlainText would add a new
    // block, whose break needs two units but only one is free. clear empties the box.
    QTest::newRow("insertPlainText, cut to fit") << QByteArray("insertPlainText") << "3456"
                                                 << "123";
    QTest::newRow("insertPlainText, a pair that does not fit") << QByteArray("insertPlainText") << "\U0001F600"
                                                               << "12";
    QTest::newRow("setPlainText, cut to fit") << QByteArray("setPlainText") << "20567"
                                              << "205";
    QTest::newRow("appendPlainText, a line break that does not fit") << QByteArray("appendPlainText") << "3"
                                                                     << "12";
    QTest::newRow("clear") << QByteArray("clear") << QString() << "";
}

void QtWindowTest::changesByUnknownRoutesArePutToAdmit() {
    QFETCH(QByteArray, slot);
    QFETCH(QString, argument);
    QFETCH(QString, after);
    enter(txtd(1), QStringLiteral("12"));
    // A null argument means the slot takes none, as for clear. The event loop is run afterwards so
    // that any change the window makes in reply is done before the checks.
    const auto invoke = [&] {
        if (argument.isNull()) {
            QVERIFY(QMetaObject::invokeMethod(box(txtd(1)), slot.constData()));
        } else {
            QVERIFY(QMetaObject::invokeMethod(box(txtd(1)), slot.constData(), Q_ARG(QString, argument)));
        }
        QCoreApplication::processEvents();
    };
    // While a message is open nothing goes in, whatever the route.
    bool written = false;
    // This timer runs inside the message's modal loop, so the slot is called while the message is
    // open. OK is then clicked so that ShowMessage returns.
    QTimer::singleShot(0, this, [&] {
        invoke();
        written = true;
        window_->form().findChild<QMessageBox*>()->button(QMessageBox::Ok)->click();
    });
    // ShowMessage returns only after the timer has clicked OK, so written must be true by now.
    window_->runtime().ShowMessage(u"Enter a number between 0 and 255.");
    QVERIFY(written);
    QCOMPARE(box(txtd(1))->toPlainText(), QStringLiteral("12"));
    QCOMPARE(text(txtd(1)), QStringLiteral("12"));
    log_.clear();
    // A text past what fits would be out of range: its message is closed
    // here, so that the test fails rather than waits.
    int messages = 0;
    QTimer closer;
    // The timer also runs inside any message's modal loop, so a message that opened would be
    // counted and closed.
    QObject::connect(&closer, &QTimer::timeout, this, [this, &messages] {
        if (auto* message = window_->form().findChild<QMessageBox*>(); message != nullptr && message->isVisible()) {
            ++messages;
            message->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(10);
    invoke();
    closer.stop();
    QCOMPARE(messages, 0);
    QCOMPARE(box(txtd(1))->toPlainText(), after);
    QCOMPARE(text(txtd(1)), after);
    // A changed text raises the decimal Change and, through Brenlo, the hex Change: two lines.
    // "12" unchanged raises none.
    QCOMPARE(log_.size(), after == QLatin1String("12") ? 0 : 2);
}

void QtWindowTest::refusedWritesWhileAMessageIsOpenKeepTheHistory() {
    enter(txtd(1), QStringLiteral("12"));
    bool written = false;
    // Every route is tried while the message is open: the accessible set, insert and delete, and
    // two of the edit's slots.
    QTimer::singleShot(0, this, [&] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box(txtd(1)));
        accessible->setText(QAccessible::Value, QStringLiteral("999"));
        accessible->editableTextInterface()->insertText(0, QStringLiteral("3"));
        accessible->editableTextInterface()->deleteText(0, 1);
        QMetaObject::invokeMethod(box(txtd(1)), "insertPlainText", Q_ARG(QString, QStringLiteral("3")));
        QMetaObject::invokeMethod(box(txtd(1)), "appendPlainText", Q_ARG(QString, QStringLiteral("3")));
        QCoreApplication::processEvents();
        written = true;
        window_->form().findChild<QMessageBox*>()->button(QMessageBox::Ok)->click();
    });
    window_->runtime().ShowMessage(u"Enter a number between 0 and 255.");
    QVERIFY(written);
    QCOMPARE(text(txtd(1)), QStringLiteral("12"));
    // The user's own step, as if nothing had been written.
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(txtd(1)), QStringLiteral("255"));
    press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(text(txtd(1)), QStringLiteral("12"));
}

void QtWindowTest::focusComesBackWithoutGotFocus() {
    click(box(txtd(1)));
    // The box that had the focus before each interruption: minimising, another active window, and
    // an open message.
    QWidget* const left = box(txtd(1));
    log_.clear();

    window_->form().showMinimized();
    QTRY_VERIFY(window_->form().isMinimized());
    window_->form().showNormal();
    window_->form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window_->form()));
    QTRY_COMPARE(QApplication::focusWidget(), left);

    // A second top-level widget that can take the focus, so activating it moves the activation
    // away from the form.
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window_->form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window_->form()));
    QTRY_COMPARE(QApplication::focusWidget(), left);

    SeenMessage seen;
    answerNextMessage(seen);
    window_->runtime().ShowMessage(u"Hello");
    QCOMPARE(seen.text, QStringLiteral("Hello"));
    QTRY_COMPARE(QApplication::focusWidget(), left);

    // None of the three returns raised a GotFocus.
    QCOMPARE(log_, QStringList());
    // End and Backspace turning 255 into 25 show that the keys reach the restored box.
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    QCOMPARE(text(txtd(1)), QStringLiteral("25"));
}

void QtWindowTest::decimalBeyondTheDoubleRangeGetsTheMessage() {
    click(box(txtd(0)));
    // Both texts are beyond the range of a double: an exponent of 999, and 400 nines.
    for (const QString& written : {QStringLiteral("1e999"), QStringLiteral("9").repeated(400)}) {
        SeenMessage seen;
        answerNextMessage(seen);
        // Focus is on txtd(0) while txtd(1) is written through the runtime. The message must come
        // without stopping the program, the text must stay as written, and the hex box must keep
        // FF.
        window_->runtime().SetText(txtd(1), written.toStdU16String());
        QCOMPARE(seen.text, QStringLiteral("Enter a number between 0 and 255."));
        QVERIFY(!window_->runtime().HasStopped());
        QVERIFY(window_->form().isVisible());
        QCOMPARE(text(txtd(1)), written);
        QCOMPARE(text(txtH(1)), QStringLiteral("FF"));
    }
    // The program goes on: the next edit works as ever.
    enter(txtd(2), QStringLiteral("0"));
    QCOMPARE(text(txtH(2)), QStringLiteral("0"));
}

void QtWindowTest::inputMethodCommitRaisesChangeAndFits() {
    enter(txtd(1), QStringLiteral("1"));
    log_.clear();
    QInputMethodEvent commit;
    // The commit goes into the box after "1". Only "23" fits the three units, giving "123", which
    // is 0x7B.
    commit.setCommitString(QStringLiteral("234"));
    QApplication::sendEvent(box(txtd(1)), &commit);
    QCOMPARE(text(txtd(1)), QStringLiteral("123"));
    QCOMPARE(log_, QStringList({"txtd_Change(1) \"123\"", "txtH_Change(1) \"7B\""}));
    // A character that does not fit whole stays out.
    QTest::keyClick(window_->form().windowHandle(), Qt::Key_Backspace);
    log_.clear();
    QInputMethodEvent emoji;
    // The emoji needs two units and only one is free, so none of it goes in.
    emoji.setCommitString(QStringLiteral("\U0001F600"));
    QApplication::sendEvent(box(txtd(1)), &emoji);
    QCOMPARE(text(txtd(1)), QStringLiteral("12"));
    QInputMethodEvent formatCharacters;
    // The soft hyphen fills the last unit, and the zero-width joiner after it finds no room.
    formatCharacters.setCommitString(QStringLiteral("\u00AD\u200D"));
    QApplication::sendEvent(box(txtd(1)), &formatCharacters);
    QCOMPARE(text(txtd(1)), QStringLiteral("12\u00AD"));
    // The refused emoji raised no Change, and only the decimal box's Change follows the commit.
    QCOMPARE(log_, QStringList({"txtd_Change(1) \"12\u00AD\""}));
}

void QtWindowTest::inputMethodPreeditChangesNothing() {
    // After typing F, the pre-edit of two emoji leaves the text as it was. A committed emoji does
    // not go in, so nothing at all is logged.
    enter(txtH(1), QStringLiteral("F"));
    log_.clear();
    QInputMethodEvent preedit(QStringLiteral("\U0001F600\U0001F600"), {});
    QApplication::sendEvent(box(txtH(1)), &preedit);
    QCOMPARE(text(txtH(1)), QStringLiteral("F"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\U0001F600"));
    QApplication::sendEvent(box(txtH(1)), &commit);
    QCOMPARE(text(txtH(1)), QStringLiteral("F"));
    QCOMPARE(log_, QStringList());
}

void QtWindowTest::inputMethodRangesAndPreeditsEditTheBox_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<Selection>("selection");  // units, a line break as two
    QTest::addColumn<QString>("preedit");      // shown first, if any
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("replacementStart");  // the document's places, a line break as one
    QTest::addColumn<int>("replacementLength");
    QTest::addColumn<QString>("after");
    QTest::addColumn<Selection>("selectionAfter");
    // "1\r\n2" with the caret at unit 3, after the break, is document place 2. A range of one
    // place starting one before it is the break, so removing it gives "12" with the caret at unit
    // 1.
    QTest::newRow("a deletion of the line break before the caret") << "1\r\n2" << Selection{3, 3} << ""
                                                                   << "" << -1 << 1 << "12" << Selection{1, 1};
    // Caret at unit 4 is place 3, after the 2. Starting two places before it covers the break,
    // which x replaces: "1x2" with the caret at unit 2.
    QTest::newRow("a commit over a line break") << "1\r\n2" << Selection{4, 4} << ""
                                                << "x" << -2 << 1 << "1x2" << Selection{2, 2};
    // The selection starts at 0, so a range starting at 2 is the "2", which is removed. The
    // selection itself stays, and the caret ends at unit 3.
    QTest::newRow("a deletion after the selection's start") << "1\r\n2" << Selection{0, 4} << ""
                                                            << "" << 2 << 1 << "1\r\n"
                                                            << Selection{3, 3};
    // A range that starts before the text is ignored.
    QTest::newRow("a range before the text") << "12" << Selection{1, 1} << ""
                                             << "" << -2 << 1 << "12" << Selection{1, 1};
    // With "255" wholly selected, the pre-edit takes nothing and the commit replaces the
    // selection: "7". With anchor 3 and position 1 only "55" is replaced: "27". A cancelled
    // pre-edit keeps the text and the selection.
    QTest::newRow("a commit after a pre-edit over the selection") << "255" << Selection{0, 3} << "7"
                                                                  << "7" << 0 << 0 << "7" << Selection{1, 1};
    QTest::newRow("a commit after a pre-edit over part of it") << "255" << Selection{3, 1} << "7"
                                                               << "7" << 0 << 0 << "27" << Selection{2, 2};
    QTest::newRow("a pre-edit cancelled") << "255" << Selection{3, 1} << "7"
                                          << "" << 0 << 0 << "255" << Selection{3, 1};
}

// The input method counts its range in the document's places from the start
// of the selection; the box counts units, and its pre-edit takes nothing.
void QtWindowTest::inputMethodRangesAndPreeditsEditTheBox() {
    QFETCH(QString, before);
    QFETCH(Selection, selection);
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(int, replacementStart);
    QFETCH(int, replacementLength);
    QFETCH(QString, after);
    QFETCH(Selection, selectionAfter);
    // A ChangeRecorder in place of Brenlo, so no conversion rewrites the decimal box's text during
    // the test.
    build([](Controls&) { return std::make_unique<ChangeRecorder>(); });
    click(box(txtd(2)));
    window_->runtime().SetText(txtd(2), before.toStdU16String());
    const std::size_t control = window_->runtime().ControlOf(txtd(2));
    window_->SelectInBox(control, selection);
    if (!preedit.isEmpty()) {
        QInputMethodEvent shown(preedit, {});
        QApplication::sendEvent(box(txtd(2)), &shown);
        // While the pre-edit is shown, the document still holds the text from before.
        QCOMPARE(box(txtd(2))->toPlainText(), QString(before).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    QInputMethodEvent committed;
    committed.setCommitString(commit, replacementStart, replacementLength);
    QApplication::sendEvent(box(txtd(2)), &committed);
    QCOMPARE(text(txtd(2)), after);
    QCOMPARE(box(txtd(2))->toPlainText(), QString(after).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The box gives its selection in units, a line break counting as two.
    const Selection shown = window_->BoxSelection(control);
    QCOMPARE(shown.anchor, selectionAfter.anchor);
    QCOMPARE(shown.position, selectionAfter.position);
}

// The menu's Undo, Redo, Cut, Paste and Delete are the box's edits, each
// one step of its history; Qt's document keeps none.
void QtWindowTest::contextMenuEditsAreTheBoxsOwn() {
    enter(txtd(0), QStringLiteral("25"));
    // Whether the menu offers the action; `choose` also carries it out.
    const auto offered = [this](const char* name, bool choose) {
        QPlainTextEdit* edit = box(txtd(0));
        const QPoint inside = edit->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
        QApplication::sendEvent(edit->viewport(), &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QList<QAction*> actions = menu != nullptr ? menu->actions() : QList<QAction*>();
        const auto action = std::find_if(actions.begin(), actions.end(),
                                         [name](const QAction* a) { return a->objectName() == QLatin1String(name); });
        const bool enabled = action != actions.end() && (*action)->isEnabled();
        if (enabled && choose) {
            (*action)->trigger();
        }
        if (menu != nullptr) {
            menu->close();
        }
        return enabled;
    };
    const auto choose = [&offered](const char* name) { QVERIFY2(offered(name, true), name); };
    // Right after entering 25 there is nothing undone, so redo must be disabled.
    QVERIFY2(!offered("edit-redo", false), "a redo with nothing undone");
    struct Step {
        const char* action;
        QString decimal;
        QString hex;
    };
    // Undo and redo alternate between 255 and 25. Each step also moves the hex box between FF and
    // 19.
    const Step steps[] = {
        {"edit-undo", "255", "FF"}, {"edit-redo", "25", "19"}, {"edit-undo", "255", "FF"}, {"edit-redo", "25", "19"}};
    for (const Step& step : steps) {
        choose(step.action);
        QCOMPARE(texts().mid(0, 2), QStringList({step.decimal, step.hex}));
    }
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::SelectAll);
    choose("edit-cut");
    QCOMPARE(text(txtd(0)), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("25"));
    // The line separator counts as a break of two units after "1". That fills the box, so the "2"
    // is dropped.
    QApplication::clipboard()->setText(QStringLiteral("1\u20282"));
    choose("edit-paste");
    QCOMPARE(text(txtd(0)), QStringLiteral("1\r\n"));
    // Selecting back one character selects the whole break, and Delete removes it.
    QTest::keySequence(window_->form().windowHandle(), QKeySequence::SelectPreviousChar);
    choose("edit-delete");
    QCOMPARE(text(txtd(0)), QStringLiteral("1"));
    // The steps back go through the paste and the cut to the text before them.
    for (const QString& back : {QStringLiteral("1\r\n"), QString(), QStringLiteral("25")}) {
        choose("edit-undo");
        QCOMPARE(text(txtd(0)), back);
    }
    // Undoes until the menu offers no more undo, at most ten times, reaching the text the window
    // was built with.
    for (int steps = 0; steps < 10 && offered("edit-undo", true); ++steps) {
    }
    QVERIFY2(offered("edit-redo", false), "a redo after the undos");
    QCOMPARE(text(txtd(0)), QStringLiteral("255"));
}

void QtWindowTest::badIndexIsARuntimeError() {
    // Each array has indices 0 to 2, so 3 and -1 both raise a RuntimeError, and its number names
    // the missing control.
    QVERIFY_THROWS_EXCEPTION(RuntimeError, window_->runtime().GetText(txtd(3)));
    QVERIFY_THROWS_EXCEPTION(RuntimeError, window_->runtime().SetText(txtH(-1), u"1"));
    try {
        window_->runtime().GetText(txtH(3));
        QFAIL("no run-time error");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), RuntimeError::NoSuchControl);
    }
}

void QtWindowTest::closingWhileAMessageIsOpenEndsAsANormalClose() {
    // Entering nothing leaves the red hex box empty. Typing g then opens the hex message, and the
    // timer closes the window from inside its modal loop.
    enter(txtH(0), QString());
    bool messageWasOpen = false;
    QTimer::singleShot(0, this, [this, &messageWasOpen] {
        auto* message = window_->form().findChild<QMessageBox*>();
        messageWasOpen = message != nullptr && message->isVisible();
        // As a window manager's close button asks it (the real-window test sends WM_DELETE_WINDOW).
        window_->form().windowHandle()->close();
    });
    type(QStringLiteral("g"));  // the hex message opens, and the window is closed under it
    QVERIFY(messageWasOpen);
    // The rejected g stays in the box. The window hides, the program has not stopped, and the exit
    // code is 0.
    QCOMPARE(text(txtH(0)), QStringLiteral("g"));
    QTRY_VERIFY(!window_->form().isVisible());
    QVERIFY(!window_->runtime().HasStopped());
    QCOMPARE(window_->exitCode(), 0);
}

void QtWindowTest::runtimeErrorInAHandlerShowsItsMessageAndStops() {
    int calls = 0;
    // The first Tab moves the focus to txtd(0) and calls Faulty's GotFocus, which asks for
    // txtd(3).
    build([&calls](Controls& controls) { return std::make_unique<Faulty>(controls, calls); });
    SeenMessage seen;
    answerNextMessage(seen);
    press(Qt::Key_Tab);
    QCOMPARE(seen.title, QStringLiteral("Brenlo"));
    // The run-time error is shown with its number and the missing control's name. The program then
    // stops and hides the window with exit code 1, and no further handler runs.
    QCOMPARE(seen.text, QStringLiteral("Run-time error '340':\n\nControl array element txtd(3) doesn't exist"));
    QVERIFY(window_->runtime().HasStopped());
    QVERIFY(!window_->form().isVisible());
    QCOMPARE(window_->exitCode(), 1);
    QCOMPARE(calls, 1);
}

void QtWindowTest::iconComesFromItsPixels() {
    // A window built without images has no icon.
    QCOMPARE(window_->form().windowIcon().isNull(), true);

    // A cyan 16-pixel image with its top-left pixel hidden, and a red 32-pixel one.
    std::vector<std::uint32_t> small(16 * 16, 0xFF00FFFF);
    small[0] = 0;
    const std::vector<std::uint32_t> large(32 * 32, 0xFFFF0000);
    const IconImage images[] = {{16, 16, small}, {32, 32, large}};
    const QtWindow withIcon(BrenloWindow(), BrenloStartup().createFormCode, u"Brenlo", images);
    const QIcon icon = withIcon.form().windowIcon();
    // Both sizes must be offered, the 16-pixel image showing cyan below its transparent corner and
    // the 32-pixel one showing red.
    QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    const QImage shown = icon.pixmap(16, 16).toImage();
    QCOMPARE(shown.pixelColor(8, 15), QColor(Qt::cyan));
    QCOMPARE(shown.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(icon.pixmap(32, 32).toImage().pixelColor(31, 0), QColor(Qt::red));
}

namespace {

// One row for each case of a contract table, named as the case is.
template <typename Case, std::size_t count>
void AddCaseRows(const Case (&cases)[count]) {
    // Each row carries only the case's index and takes the case's name. The test function reads
    // the index and looks the case up in the same static table.
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < count; ++i) {
        QTest::newRow(cases[i].name) << static_cast<int>(i);
    }
}

}  // namespace

void QtWindowTest::runContractCase(const ContractCase& run) {
    build([](Controls&) { return std::make_unique<ChangeRecorder>(); });
    QtDriver driver(*window_);
    // The form code is the ChangeRecorder that build has just made. An empty failure text means
    // that every check of the case held.
    const std::string failures = run(driver, dynamic_cast<ChangeRecorder&>(window_->formCode()));
    QVERIFY2(failures.empty(), failures.c_str());
}

void QtWindowTest::routeContract_data() {
    AddCaseRows(kRouteCases);
}

void QtWindowTest::routeContract() {
    QFETCH(int, index);
    runContractCase([index](WindowDriver& driver, ChangeRecorder& recorder) {
        return RunRouteCase(driver, recorder, kRouteCases[index]);
    });
}

void QtWindowTest::writeContract_data() {
    AddCaseRows(kWriteCases);
}

void QtWindowTest::writeContract() {
    QFETCH(int, index);
    runContractCase([index](WindowDriver& driver, ChangeRecorder& recorder) {
        return RunWriteCase(driver, recorder, kWriteCases[index]);
    });
}

void QtWindowTest::windowContract_data() {
    AddCaseRows(kWindowCases);
}

void QtWindowTest::windowContract() {
    QFETCH(int, index);
    // A window case carries its own run function, which is handed on unchanged.
    runContractCase(kWindowCases[index].run);
}

QTEST_MAIN(QtWindowTest)
#include "qt_window_test.moc"

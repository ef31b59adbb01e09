// Random keys into the real window, as real key events to whatever widget has
// the focus, mixed with pastes of any Unicode, mouse drags between the boxes
// and a screen reader's writes. After every step: the window still runs, the
// swatch shows the colour of the three decimal boxes, no box holds more than
// its MaxLength, and an accepted decimal text has its hex text beside it.
// BRENLO_MONKEY_SEED picks another sequence, BRENLO_MONKEY_KEYS another length.

#include "brenlo.h"
#include "brenlo_form.h"
#include "brenlo_startup.h"
#include "brenlo_window.h"
#include "number_routines.h"
#include "qt_window.h"
#include "startup.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <tuple>
#include <utility>

namespace {

constexpr char kTyped[] = "0123456789abcdefABCDEF+-.e";
// What a paste may bring: the typed keys, line breaks of both kinds, a blank
// and a letter that is no hex digit.
const QStringList kPastePieces = {"0", "1", "5", "9", "a", "F", "+", "-", ".", "e", " ", "g", "\n", "\r\n"};
// Besides those, what the document treats specially or counts differently:
// lone CR, its frame marks, both Unicode breaks, format characters, a pair.
const QStringList kUnicodePieces = {"\r",     "\uFDD0", "\uFDD1", "\u2028",    "\u2029",
                                    "\u00AD", "\u200D", "\t",     "\U0001F600"};

const QString kDecimalMessage = QStringLiteral("Enter a number between 0 and 255.");
const QString kHexMessage = QStringLiteral("Enter a number between 0 and FF.");

struct Key {
    enum Kind { Typed, Enter, Backspace, Delete, Tab, ShiftTab, Paste, Drag, Accessible } kind;
    char typed = 0;
    QString pasted;  // also what a screen reader writes
    // Drag: from box `from` to box `to` (0 to 5), starting on its selected
    // text. Accessible: into box `from`, 0 insert, 1 replace, 2 set text, at
    // `start` to `end` clamped to its text.
    int from = 0;
    int to = 0;
    int start = 0;
    int end = 0;
};

const char* const kBoxNames[] = {"txtd(0)", "txtd(1)", "txtd(2)", "txtH(0)", "txtH(1)", "txtH(2)"};

QString Visible(QString text) {
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
}

QString Describe(const Key& key) {
    switch (key.kind) {
    case Key::Typed:
        return QString(QChar::fromLatin1(key.typed));
    case Key::Enter:
        return QStringLiteral("Enter");
    case Key::Backspace:
        return QStringLiteral("Backspace");
    case Key::Delete:
        return QStringLiteral("Delete");
    case Key::Tab:
        return QStringLiteral("Tab");
    case Key::ShiftTab:
        return QStringLiteral("Shift+Tab");
    case Key::Paste:
        return QStringLiteral("Ctrl+V \"%1\"").arg(Visible(key.pasted));
    case Key::Drag:
        return QStringLiteral("drag %1 to %2").arg(kBoxNames[key.from], kBoxNames[key.to]);
    case Key::Accessible:
        return QStringLiteral("%1 %2 %3..%4 \"%5\"")
            .arg(QStringList({"insert", "replace", "setText"})[key.to], kBoxNames[key.from])
            .arg(key.start)
            .arg(key.end)
            .arg(Visible(key.pasted));
    }
    return {};
}

class KeySource {
public:
    explicit KeySource(std::uint32_t seed) : random_(seed) {}

    // Typing, with so much deleting that the boxes seldom stay full, and
    // enough moving about that every box keeps changing.
    Key next() {
        const int roll = pick(100);
        if (roll < 40) {
            return {Key::Typed, kTyped[pick(sizeof kTyped - 1)], {}};
        }
        if (roll < 65) {
            return {Key::Backspace, 0, {}};
        }
        if (roll < 70) {
            return {Key::Delete, 0, {}};
        }
        if (roll < 75) {
            return {Key::Enter, 0, {}};
        }
        if (roll < 85) {
            return {Key::Tab, 0, {}};
        }
        if (roll < 90) {
            return {Key::ShiftTab, 0, {}};
        }
        if (roll < 95) {
            return {Key::Paste, 0, roll < 93 ? pieces(kPastePieces) : unicode()};
        }
        if (roll < 97) {
            return {Key::Drag, 0, {}, pick(6), pick(6)};
        }
        return {Key::Accessible, 0,      pick(2) == 0 ? pieces(kPastePieces) : unicode(), pick(6), pick(3),
                pick(5),         pick(5)};
    }

private:
    QString pieces(const QStringList& from) {
        QString text;
        for (int n = 1 + pick(4); n > 0; --n) {
            text += from[pick(static_cast<int>(from.size()))];
        }
        return text;
    }

    // Any code point, a lone surrogate now and then, and the special pieces.
    QString unicode() {
        QString text;
        for (int n = 1 + pick(4); n > 0; --n) {
            const int roll = pick(4);
            if (roll == 0) {
                text += kUnicodePieces[pick(static_cast<int>(kUnicodePieces.size()))];
            } else if (roll == 1) {
                text += QString::number(pick(10));
            } else {
                const char32_t codePoint = static_cast<char32_t>(pick(0x110000));
                text += QString::fromUcs4(&codePoint, 1);
            }
        }
        return text;
    }

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    std::mt19937 random_;
};

// What the widget shows, in the program's terms: every line break is CR LF.
QString ProgramText(const QPlainTextEdit& edit) {
    QString text = edit.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

// A decimal box's part of the colour: above 255 counts 255, below 0 counts 0,
// anything between goes to the nearest whole number, ties to even.
int ComponentOf(const QString& text) {
    const double value = ReadNumber(text.toStdU16String());
    if (value > 255.0) {
        return 255;
    }
    if (value < 0.0) {
        return 0;
    }
    return static_cast<int>(std::nearbyint(value));
}

// The offscreen platform warns each time a message box shows, and the fonts
// for each script that a random paste brings; hundreds of those lines would
// bury the report.
QtMessageHandler g_testLog = nullptr;

void QuietLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text != QLatin1String("This plugin does not support propagateSizeHints()") &&
        !text.contains(QLatin1String("OpenType support missing"))) {
        g_testLog(type, context, text);
    }
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void randomKeysKeepTheWindowConsistent();
    void cleanup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send(const Key& key);
    QPlainTextEdit* box(const char* array, int index) const;
    QPlainTextEdit* box(int number) const;
    QColor swatchColour() const;
    // What is wrong after a key, or nothing. Moves swatch_ on to what the
    // swatch shows now.
    QString problemAfter();

    std::unique_ptr<QtWindow> window_;
    Text decimalBefore_[3];  // the decimal texts before the step
    // The step is a screen reader's write: into a decimal box (true) or a hex box.
    std::optional<bool> screenReaderWroteDecimal_;
    QStringList messages_;  // the message boxes shown by the last key
    int decimalMessages_ = 0;
    int hexMessages_ = 0;
    QColor swatch_;              // as the last key left it
    bool swatchBehind_ = false;  // a rejected decimal text has not been painted yet
};

bool MonkeyTest::eventFilter(QObject* watched, QEvent* event) {
    auto* message = qobject_cast<QMessageBox*>(watched);
    if (message != nullptr && event->type() == QEvent::Show) {
        messages_ << message->text();
        // exec() runs its own loop: the click must come from inside it.
        QTimer::singleShot(0, message, [message] {
            if (QAbstractButton* ok = message->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                message->reject();
            }
        });
    }
    return false;
}

void MonkeyTest::send(const Key& key) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus != nullptr, "no widget has the focus");
    switch (key.kind) {
    case Key::Typed:
        QTest::keyClick(focus, key.typed);
        break;
    case Key::Enter:
        QTest::keyClick(focus, Qt::Key_Return);
        break;
    case Key::Backspace:
        QTest::keyClick(focus, Qt::Key_Backspace);
        break;
    case Key::Delete:
        QTest::keyClick(focus, Qt::Key_Delete);
        break;
    case Key::Tab:
        QTest::keyClick(focus, Qt::Key_Tab);
        break;
    case Key::ShiftTab:
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Key::Paste:
        QApplication::clipboard()->setText(key.pasted);
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        break;
    case Key::Drag: {
        // Press on the whole text selected, then move slowly to the other box.
        QPlainTextEdit* source = box(key.from);
        source->selectAll();
        QWindow* window = window_->form().windowHandle();
        const QPoint from = source->mapTo(&window_->form(), source->rect().center());
        const QPoint to = box(key.to)->mapTo(&window_->form(), box(key.to)->rect().center());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(window, from + (to - from) * step / 4);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        break;
    }
    case Key::Accessible: {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box(key.from));
        const int count = accessible->textInterface()->characterCount();
        const int start = std::min(key.start, count);
        const int end = std::clamp(key.end, start, count);
        if (key.to == 0) {
            accessible->editableTextInterface()->insertText(start, key.pasted);
        } else if (key.to == 1) {
            accessible->editableTextInterface()->replaceText(start, end, key.pasted);
        } else {
            accessible->setText(QAccessible::Value, key.pasted);
        }
        // Its Change comes from the event loop.
        QCoreApplication::processEvents();
        break;
    }
    }
}

QPlainTextEdit* MonkeyTest::box(const char* array, int index) const {
    return window_->form().findChild<QPlainTextEdit*>(QStringLiteral("%1(%2)").arg(array).arg(index));
}

QPlainTextEdit* MonkeyTest::box(int number) const {
    return window_->form().findChild<QPlainTextEdit*>(QString::fromLatin1(kBoxNames[number]));
}

QColor MonkeyTest::swatchColour() const {
    auto* swatch = window_->form().findChild<QWidget*>(QStringLiteral("picC"));
    return swatch->grab(QRect(swatch->rect().center(), QSize(1, 1))).toImage().pixelColor(0, 0);
}

QString MonkeyTest::problemAfter() {
    if (window_->runtime().HasStopped() || !window_->form().isVisible()) {
        return QStringLiteral("the window has stopped");
    }
    // A message box hands the activation back to the window asynchronously.
    if (!QTest::qWaitForWindowActive(&window_->form(), 1000)) {
        return QStringLiteral("the window did not become active again");
    }
    for (const QString& message : std::as_const(messages_)) {
        if (message != kDecimalMessage && message != kHexMessage) {
            return QStringLiteral("unexpected message \"%1\"").arg(Visible(message));
        }
    }

    // A decimal text that this step changed while the decimal column led,
    // without a message, was accepted: its hex text follows. A screen
    // reader's write leads by the column it wrote into.
    const bool decimalLeads = dynamic_cast<const Brenlo&>(window_->formCode()).decActiveValue() != False;
    const bool decimalLed = screenReaderWroteDecimal_.value_or(decimalLeads);
    for (int i = 0; i < 3; ++i) {
        const Text decimal = window_->runtime().GetText({BoxArray::txtd, static_cast<Integer>(i)});
        if (decimalLed && messages_.isEmpty() && decimal != decimalBefore_[i]) {
            const Text hex = window_->runtime().GetText({BoxArray::txtH, static_cast<Integer>(i)});
            if (hex != HexOf(ReadNumber(decimal))) {
                return QStringLiteral("txtd(%1) took \"%2\" but txtH(%1) shows \"%3\"")
                    .arg(i)
                    .arg(Visible(QString::fromStdU16String(decimal)), Visible(QString::fromStdU16String(hex)));
            }
        }
    }

    int rgb[3] = {};
    for (const auto& [array, boxArray, maxLength] :
         {std::tuple{"txtd", BoxArray::txtd, 3}, std::tuple{"txtH", BoxArray::txtH, 2}}) {
        for (int i = 0; i < 3; ++i) {
            const QPlainTextEdit* edit = box(array, i);
            const QString shown = ProgramText(*edit);
            if (shown.size() > maxLength) {
                return QStringLiteral("%1(%2) holds \"%3\", more than %4 units")
                    .arg(array)
                    .arg(i)
                    .arg(Visible(shown))
                    .arg(maxLength);
            }
            const Box member{boxArray, static_cast<Integer>(i)};
            const QString read = QString::fromStdU16String(window_->runtime().GetText(member));
            if (read != shown) {
                return QStringLiteral("%1(%2) shows \"%3\" but GetText reads \"%4\"")
                    .arg(array)
                    .arg(i)
                    .arg(Visible(shown), Visible(read));
            }
            if (member.array == BoxArray::txtd) {
                rgb[i] = ComponentOf(read);
            }
        }
    }

    // A rejected decimal text stays in its box unpainted; the next accepted
    // edit in any row paints it. Until then the swatch must not change.
    const QColor before = std::exchange(swatch_, swatchColour());
    const QColor& now = swatch_;
    const QColor composed(rgb[0], rgb[1], rgb[2]);
    if (messages_.contains(kDecimalMessage)) {
        swatchBehind_ = true;
        if (now != before) {
            return QStringLiteral("the swatch changed from %1 to %2 although the decimal text was not taken")
                .arg(before.name(), now.name());
        }
    } else if (now == composed) {
        swatchBehind_ = false;
    } else if (!swatchBehind_ || now != before) {
        return QStringLiteral("the swatch shows %1, the decimal boxes make %2").arg(now.name(), composed.name());
    }
    return {};
}

void MonkeyTest::randomKeysKeepTheWindowConsistent() {
    const std::uint32_t seed = qEnvironmentVariableIsSet("BRENLO_MONKEY_SEED")
                                   ? qEnvironmentVariable("BRENLO_MONKEY_SEED").toUInt()
                                   : 20240611u;
    const int keys =
        qEnvironmentVariableIsSet("BRENLO_MONKEY_KEYS") ? qEnvironmentVariableIntValue("BRENLO_MONKEY_KEYS") : 10000;
    qInfo("monkey: %d keys from seed %u (BRENLO_MONKEY_SEED sets another)", keys, seed);

    const StartupRecord& record = BrenloStartup();
    window_ =
        std::make_unique<QtWindow>(record.startObject, record.createFormCode, record.applicationTitle, record.icon);
    window_->form().show();
    QVERIFY(QTest::qWaitForWindowActive(&window_->form()));
    qApp->installEventFilter(this);
    g_testLog = qInstallMessageHandler(QuietLog);

    KeySource source(seed);
    std::deque<QString> recent;
    swatch_ = swatchColour();
    for (int step = 1; step <= keys; ++step) {
        const Key key = source.next();
        recent.push_back(Describe(key));
        if (recent.size() > 20) {
            recent.pop_front();
        }
        messages_.clear();
        for (int i = 0; i < 3; ++i) {
            decimalBefore_[i] = window_->runtime().GetText({BoxArray::txtd, static_cast<Integer>(i)});
        }
        screenReaderWroteDecimal_ = key.kind == Key::Accessible ? std::optional<bool>(key.from < 3) : std::nullopt;
        send(key);
        if (QTest::currentTestFailed()) {
            return;
        }
        decimalMessages_ += static_cast<int>(messages_.count(kDecimalMessage));
        hexMessages_ += static_cast<int>(messages_.count(kHexMessage));
        const QString problem = problemAfter();
        if (!problem.isEmpty()) {
            QStringList texts;
            for (const char* array : {"txtd", "txtH"}) {
                for (int i = 0; i < 3; ++i) {
                    const QString shown = Visible(ProgramText(*box(array, i)));
                    texts << QStringLiteral("%1(%2)=\"%3\"").arg(array).arg(i).arg(shown);
                }
            }
            const QString lastKeys = QStringList(recent.begin(), recent.end()).join(u' ');
            QFAIL(qPrintable(QStringLiteral("seed %1, key %2: %3\n  last keys: %4\n  boxes: %5")
                                 .arg(seed)
                                 .arg(step)
                                 .arg(problem, lastKeys, texts.join(u' '))));
        }
    }
    qInfo("monkey: %d keys, %d decimal and %d hex messages, swatch ends at %s", keys, decimalMessages_, hexMessages_,
          qPrintable(swatch_.name()));
}

void MonkeyTest::cleanup() {
    qApp->removeEventFilter(this);
    if (g_testLog != nullptr) {
        qInstallMessageHandler(g_testLog);
    }
    window_.reset();
}

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"

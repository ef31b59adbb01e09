// Keys per second, each one carried through to a repainted swatch, in Brenlo
// and in the bare window side by side. The keys go to each window's red hex
// box, alternately Backspace and a lower-case "f": in Brenlo every one changes
// the text and runs the hex handler, the "f" the deepest chain with its nested
// write-back. After each key the swatch is asked to repaint, as in the bare
// window where nothing else would, and events run until its paint event has
// come. The two windows take turns in blocks of keys, so that a machine
// shared with other work slows both alike.
//
// Usage: brenlo_key_rate [KEYS]   KEYS per window, default 4000.
// Prints "brenlo_keys_per_second=R bare_keys_per_second=R".

#include "bare_window.h"
#include "brenlo_form.h"
#include "brenlo_startup.h"
#include "qt_window.h"
#include "startup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFrame>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWarmUpKeys = 200;
constexpr int kBlock = 200;

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "key_rate: %s\n", why);
    std::exit(1);
}

class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

class Target {
public:
    Target(QWidget& window, QPlainTextEdit* box, QWidget* swatch) : window_(window), box_(box), swatch_(swatch) {
        if (box_ == nullptr || swatch_ == nullptr) {
            Fail("a window lacks its red hex box or its swatch");
        }
        swatch_->installEventFilter(&counter_);
    }

    [[nodiscard]] QWidget& window() const { return window_; }
    [[nodiscard]] QString boxText() const { return box_->toPlainText(); }
    [[nodiscard]] double seconds() const { return static_cast<double>(nanoseconds_) / 1e9; }

    // `count` keys, an even number, each followed by a wait for the swatch's
    // repaint; `timed` adds their time to seconds().
    void run(int count, bool timed) {
        QElapsedTimer timer;
        timer.start();
        for (int key = 0; key < count; ++key) {
            const int paintsBefore = counter_.paints;
            if (key % 2 == 0) {
                QTest::keyClick(box_, Qt::Key_Backspace);
            } else {
                QTest::keyClick(box_, 'f');
            }
            swatch_->update();
            const QDeadlineTimer deadline(5000);
            while (counter_.paints == paintsBefore) {
                QCoreApplication::processEvents();
                if (deadline.hasExpired()) {
                    Fail("a swatch did not repaint");
                }
            }
        }
        if (timed) {
            nanoseconds_ += timer.nsecsElapsed();
        }
    }

private:
    QWidget& window_;
    QPlainTextEdit* box_;
    QWidget* swatch_;
    PaintCounter counter_;
    qint64 nanoseconds_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int keys = argc > 1 ? std::atoi(argv[1]) : 4000;
    if (keys < kBlock || keys % kBlock != 0) {
        Fail("usage: brenlo_key_rate [KEYS], KEYS a multiple of 200");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);

    const StartupRecord& record = BrenloStartup();
    QtWindow brenloWindow(record.startObject, record.createFormCode, record.applicationTitle, record.icon);
    BareWindow bareWindow;
    Target brenlo(brenloWindow.form(), brenloWindow.form().findChild<QPlainTextEdit*>(QStringLiteral("txtH(0)")),
                  brenloWindow.form().findChild<QWidget*>(QStringLiteral("picC")));
    Target bare(bareWindow, bareWindow.hexBox(0), bareWindow.swatch());

    // Side by side: a covered window would paint less.
    brenlo.window().move(0, 0);
    bare.window().move(brenlo.window().width() + 10, 0);
    for (Target* target : {&brenlo, &bare}) {
        target->window().show();
        if (!QTest::qWaitForWindowExposed(&target->window())) {
            Fail("a window was not exposed");
        }
        target->run(kWarmUpKeys, false);
    }
    for (int block = 0; block < keys / kBlock; ++block) {
        Target& first = block % 2 == 0 ? brenlo : bare;
        Target& second = block % 2 == 0 ? bare : brenlo;
        first.run(kBlock, true);
        second.run(kBlock, true);
    }

    // Each block ends on an "f". In Brenlo it was written back in upper case
    // and carried to the decimal box, so the handlers ran.
    if (brenlo.boxText() != QStringLiteral("FF") || brenloWindow.runtime().GetText({BoxArray::txtd, 0}) != u"255") {
        Fail("Brenlo's handlers did not carry the keys through");
    }
    if (bare.boxText() != QStringLiteral("Ff")) {
        Fail("the bare box did not take the keys");
    }
    std::printf("brenlo_keys_per_second=%.0f bare_keys_per_second=%.0f\n", keys / brenlo.seconds(),
                keys / bare.seconds());
    return 0;
}

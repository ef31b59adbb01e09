#pragma once

#include <QtGlobal>

#include <QByteArray>
#include <QList>
#include <QString>

// Watches Qt's messages for the display: while Qt opens its platform (the
// QApplication's construction) and for as long as the window runs. Qt reports
// a display it cannot reach by a fatal message that aborts with a core and
// advice to reinstall, and a display lost while running in its own words;
// Brenlo says either in one line of its own, the program's name first, and
// ends with exit status 1. What else Qt says while it opens is held back and
// passed on once the platform is open, so a failure prints nothing but that
// line; later messages go straight to the handler that was there before.
class PlatformWatch {
public:
    explicit PlatformWatch(const QString& programName);
    ~PlatformWatch();
    PlatformWatch(const PlatformWatch&) = delete;
    PlatformWatch& operator=(const PlatformWatch&) = delete;

    // The platform is open: the held messages go out.
    void opened();

private:
    struct HeldMessage {
        QtMsgType type;
        QString category;
        QString text;
    };

    static void watch(QtMsgType type, const QMessageLogContext& context, const QString& text);
    [[noreturn]] static void failOpening(const QString& fatal);

    // A message handler is a plain function: what it needs is static.
    static bool open_;
    static QByteArray programName_;
    static QtMessageHandler previous_;
    static QList<HeldMessage> held_;
};

#pragma once

#include <QtGlobal>

#include <QByteArray>
#include <QList>
#include <QString>

// Watches Qt while it opens its platform (the QApplication's construction).
// Qt reports a display it cannot reach by a fatal message that aborts with a
// core and advice to reinstall; Brenlo reports it instead in one line and
// ends with exit status 1, the program's name first. What else Qt says meanwhile is held back and passed
// on once the platform is open, so a failure prints nothing but that line.
class PlatformOpening {
public:
    explicit PlatformOpening(const QString& programName);
    ~PlatformOpening();
    PlatformOpening(const PlatformOpening&) = delete;
    PlatformOpening& operator=(const PlatformOpening&) = delete;

    // The platform is open: the held messages go out, and later ones go
    // straight to the handler that was there before.
    void opened();

private:
    struct HeldMessage {
        QtMsgType type;
        QString category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text);

    bool open_ = false;
    // A message handler is a plain function: what it needs is static.
    static QByteArray programName_;
    static QtMessageHandler previous_;
    static QList<HeldMessage> held_;
};

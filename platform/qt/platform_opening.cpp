/*
 * Holds Qt's own messages back while a QApplication is constructed, so that a display that cannot
 * be opened is reported in a single line of its own. The constructor installs hold as Qt's message
 * handler and stores the handler it replaces. Every message except a fatal one is queued in held_.
 * A fatal one prints the line and ends the process at once. opened(), or the destructor if it
 * comes first, puts the earlier handler back and replays the queue. All of this state is static,
 * so only one instance should exist at a time.
 */
#include "platform_opening.h"

#include <cstdio>
#include <cstdlib>

QByteArray PlatformOpening::programName_;
QtMessageHandler PlatformOpening::previous_ = nullptr;
QList<PlatformOpening::HeldMessage> PlatformOpening::held_;

namespace {

// The display Qt tried: Wayland's where Qt was told to use it, else X's.
QByteArray DisplayTried() {
    const bool wayland = qgetenv("QT_QPA_PLATFORM").startsWith("wayland");
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    if (!qEnvironmentVariableIsSet(variable)) {
        return wayland ? QByteArray("\"wayland-0\"") : QByteArray("(DISPLAY is not set)");
    }
    return '"' + qgetenv(variable) + '"';
}

}  // namespace

PlatformOpening::PlatformOpening(const QString& programName) {
    programName_ = programName.toUtf8();
    previous_ = qInstallMessageHandler(&PlatformOpening::hold);
}

PlatformOpening::~PlatformOpening() {
    // Held messages still go out if opened() was never called.
    opened();
}

void PlatformOpening::opened() {
    if (open_) {
        return;
    }
    open_ = true;
    // Restored before the replay; otherwise each replayed message would reach hold again and be
    // appended to held_ while it is being walked.
    qInstallMessageHandler(previous_);
    for (const HeldMessage& message : std::as_const(held_)) {
        const QByteArray category = message.category.toUtf8();
        // Only the category is kept, so replayed messages carry no file, line or function.
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held_.clear();
}

void PlatformOpening::hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt's only fatal message while it opens its platform: no display.
        std::fprintf(stderr, "%s: cannot open display %s\n", programName_.constData(), DisplayTried().constData());
        std::_Exit(EXIT_FAILURE);
    }
    held_.append({type, QString::fromUtf8(context.category), text});
}

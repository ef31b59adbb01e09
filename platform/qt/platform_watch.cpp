#include "platform_watch.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <mutex>

bool PlatformWatch::open_ = false;
QByteArray PlatformWatch::programName_;
QtMessageHandler PlatformWatch::previous_ = nullptr;
QList<PlatformWatch::HeldMessage> PlatformWatch::held_;

namespace {

bool IsWayland(QByteArrayView platform) {
    return platform.startsWith("wayland");
}

// The display Qt tried or lost: Wayland's where Qt uses it, else X's.
QByteArray DisplayOf(bool wayland) {
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    if (!qEnvironmentVariableIsSet(variable)) {
        return wayland ? QByteArray("\"wayland-0\"") : QByteArray("(DISPLAY is not set)");
    }
    return '"' + qgetenv(variable) + '"';
}

// Qt's words when the connection to a running display breaks: the X server
// or the compositor is gone, and Qt ends the process right after.
bool SaysDisplayLost(const QString& text) {
    return text.startsWith(QLatin1String("The X11 connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection"));
}

// The name Qt could not find a platform plugin for, from its own message
// while opening; empty when the plugin was there.
QString MissingPlatformIn(const QString& text) {
    static const QLatin1String prefix("Could not find the Qt platform plugin \"");
    if (!text.startsWith(prefix)) {
        return {};
    }
    const qsizetype end = text.indexOf(u'"', prefix.size());
    return end < 0 ? QString() : text.mid(prefix.size(), end - prefix.size());
}

}  // namespace

PlatformWatch::PlatformWatch(const QString& programName) {
    programName_ = programName.toUtf8();
    open_ = false;
    previous_ = qInstallMessageHandler(&PlatformWatch::watch);
}

PlatformWatch::~PlatformWatch() {
    opened();
    qInstallMessageHandler(previous_);
}

void PlatformWatch::opened() {
    if (open_) {
        return;
    }
    open_ = true;
    for (const HeldMessage& message : std::as_const(held_)) {
        const QByteArray category = message.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        previous_(message.type, context, message.text);
    }
    held_.clear();
}

void PlatformWatch::watch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!open_ && type == QtFatalMsg) {
        failOpening(text);
    }
    if (!open_) {
        held_.append({type, QString::fromUtf8(context.category), text});
        return;
    }
    if (SaysDisplayLost(text)) {
        // More than one of Qt's threads may report the loss at once: the
        // first says it and ends the process while the others wait here.
        static std::once_flag told;
        std::call_once(told, [] {
            const bool wayland = IsWayland(QGuiApplication::platformName().toUtf8());
            std::fprintf(stderr, "%s: lost the connection to display %s\n", programName_.constData(),
                         DisplayOf(wayland).constData());
            std::_Exit(EXIT_FAILURE);
        });
    }
    previous_(type, context, text);
}

void PlatformWatch::failOpening(const QString& fatal) {
    // Qt's only fatal message while it opens its platform: none of the
    // platforms it was told to use could be opened. Either one is not
    // installed at all, or its display cannot be reached.
    for (const HeldMessage& message : std::as_const(held_)) {
        if (const QString missing = MissingPlatformIn(message.text); !missing.isEmpty()) {
            static const QLatin1String available("Available platform plugins are: ");
            const qsizetype at = fatal.indexOf(available);
            const QString list = at < 0 ? QString() : fatal.mid(at + available.size()).section(u'.', 0, 0);
            std::fprintf(stderr, "%s: no Qt platform \"%s\" (QT_QPA_PLATFORM)%s%s\n", programName_.constData(),
                         qUtf8Printable(missing), list.isEmpty() ? "" : "; installed: ", qUtf8Printable(list));
            std::_Exit(EXIT_FAILURE);
        }
    }
    const bool wayland = IsWayland(qgetenv("QT_QPA_PLATFORM"));
    std::fprintf(stderr, "%s: cannot open display %s\n", programName_.constData(), DisplayOf(wayland).constData());
    std::_Exit(EXIT_FAILURE);
}

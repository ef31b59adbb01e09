#include "startup.h"

#include "form_runtime.h"
#include "platform_watch.h"
#include "qt_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A window that could not be built or run is reported like a run-time error.
int Report(const StartupRecord& record) {
    const QString report = QString::fromStdU16String(CaughtErrorReport());
    std::fprintf(stderr, "%s\n", qUtf8Printable(report));
    QMessageBox::information(nullptr, QString::fromStdU16String(Text(record.applicationTitle)), report);
    return kRuntimeErrorExitCode;
}

int Run(const StartupRecord& record) {
    // Brenlo takes no arguments, and Qt must not read its own options from the
    // command line either: it sees the program's name alone.
    const QString name = QStringView(record.executableName).toString();
    static std::string programName = name.toStdString();
    static char* argv[] = {programName.data(), nullptr};
    static int argc = 1;
    PlatformWatch watch(name);
    QApplication application(argc, argv);
    watch.opened();
    QApplication::setApplicationName(name);
    try {
        QtWindow window(record.startObject, record.createFormCode, record.applicationTitle, record.icon);
        window.form().show();
        const int code = QApplication::exec();
        return window.exitCode() != 0 ? window.exitCode() : code;
    } catch (...) {
        return Report(record);
    }
}

}  // namespace

void Start(const StartupRecord& record) {
    std::exit(Run(record));
}

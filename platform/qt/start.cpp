#include "startup.h"

#include "platform_opening.h"
#include "qt_window.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace {

int Run(const StartupRecord& record) {
    // Brenlo takes no arguments, and Qt must not read its own options from the
    // command line either: it sees the program's name alone.
    const QString name = QStringView(record.executableName).toString();
    static std::string programName = name.toStdString();
    static char* argv[] = {programName.data(), nullptr};
    static int argc = 1;
    PlatformOpening opening(name);
    QApplication application(argc, argv);
    opening.opened();
    QApplication::setApplicationName(name);

    QtWindow window(record.startObject, record.createFormCode, record.applicationTitle, record.iconFile);
    window.form().show();
    const int code = QApplication::exec();
    return window.exitCode() != 0 ? window.exitCode() : code;
}

}  // namespace

void Start(const StartupRecord& record) {
    std::exit(Run(record));
}

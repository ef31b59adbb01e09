// The bare window as a program, started and measured as Brenlo is.

#include "bare_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    BareWindow window;
    window.show();
    return QApplication::exec();
}

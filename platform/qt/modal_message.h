#pragma once

#include <QEventLoop>
#include <QMessageBox>
#include <QObject>

class QEvent;
class QString;
class QWidget;

// A message box that is modal for one window, by hand. Qt drops a request to
// close a window that a modal dialog blocks, so a window closed from outside
// while its message is open would stay; here the window's input is held back
// while the message is open, and a request to close the window ends it.
class ModalMessage final : public QObject {
    Q_OBJECT

public:
    ModalMessage(QWidget& window, const QString& title, const QString& text);

    // Shows the message until the user closes it: false; or until the window
    // is asked to close: true, and the window is still there.
    bool exec();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Raises the message and hands it the activation.
    void bringForward();

    QWidget& window_;
    QMessageBox box_;
    QEventLoop loop_;
    bool closeRequested_ = false;
};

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
// while the message is open, and a request to close the window is passed on.
class ModalMessage final : public QObject {
    Q_OBJECT

public:
    ModalMessage(QWidget& window, const QString& title, const QString& text);

    // Shows the message until the user closes it or close() is called.
    void exec();
    void close();

signals:
    // The window was asked to close; it stays, for whoever hears this to decide.
    void windowCloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Raises the message and hands it the activation.
    void bringForward();

    QWidget& window_;
    QMessageBox box_;
    QEventLoop loop_;
};

#include "modal_message.h"

#include "destroyed_window_watch.h"
#include "x11_focus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// What a user does to a window, which a modal message holds back.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

}  // namespace

ModalMessage::ModalMessage(QWidget& window, const QString& title, const QString& text)
    : window_(window), box_(QMessageBox::NoIcon, title, text, QMessageBox::Ok, &window) {
    box_.setTextFormat(Qt::PlainText);
    box_.setWindowModality(Qt::NonModal);  // a message box makes itself modal
    connect(&box_, &QDialog::finished, &loop_, &QEventLoop::quit);
}

void ModalMessage::exec() {
    qApp->installEventFilter(this);
    box_.show();
    box_.activateWindow();
    // Its window destroyed by another program, the message ends as OK ends it.
    const DestroyedWindowWatch watch(box_, [this] { close(); });
    loop_.exec();
    qApp->removeEventFilter(this);
}

void ModalMessage::close() {
    box_.done(QMessageBox::Ok);
}

void ModalMessage::bringForward() {
    if (!box_.isVisible()) {
        return;  // already closed: the window keeps the activation
    }
    box_.raise();
    box_.activateWindow();
    TakeX11InputFocus(box_);
}

bool ModalMessage::eventFilter(QObject* watched, QEvent* event) {
    // A click reaches the native window before any widget, and Qt moves the
    // focus to the widget under it before a widget's filter sees the press.
    if (watched == window_.windowHandle() && IsInput(event->type())) {
        if (event->type() == QEvent::MouseButtonPress) {
            bringForward();
        }
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != &window_ && !window_.isAncestorOf(widget)) || box_.isAncestorOf(widget) ||
        widget == &box_) {
        return false;
    }
    if (widget == &window_ && event->type() == QEvent::Close) {
        event->ignore();
        emit windowCloseRequested();
        return true;
    }
    if (widget == &window_ && event->type() == QEvent::WindowActivate) {
        // Restored, or chosen again among other windows: the keys belong to
        // the message, as they would to a modal one. Handed on once Qt is done
        // activating the window.
        QMetaObject::invokeMethod(this, &ModalMessage::bringForward, Qt::QueuedConnection);
        return false;
    }
    return IsInput(event->type());
}

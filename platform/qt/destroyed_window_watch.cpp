// Another X client's destruction of a window, which Qt never reports.
#include "destroyed_window_watch.h"

#include <QCoreApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <utility>

DestroyedWindowWatch::DestroyedWindowWatch(QWidget& window, std::function<void()> destroyed)
    : window_(&window), destroyed_(std::move(destroyed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DestroyedWindowWatch::~DestroyedWindowWatch() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DestroyedWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t" || window_ == nullptr || !destroyed_) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Qt selects the structure events of its top-level windows, this one among them.
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window != static_cast<xcb_window_t>(window_->internalWinId())) {
        return false;
    }
    // Not inside Qt's dispatch of the event: what runs may close windows.
    QTimer::singleShot(0, window_.data(), std::exchange(destroyed_, {}));
    return false;
}

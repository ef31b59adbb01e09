#include "x11_focus.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

void TakeX11InputFocus(const QWidget& window) {
    // The offscreen platform answers as X11 too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || QGuiApplication::platformName() != u"xcb" || !window.isVisible()) {
        return;
    }
    const xcb_void_cookie_t request = xcb_set_input_focus_checked(
        connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()), XCB_CURRENT_TIME);
    // A window unmapped meanwhile refuses the focus; that error is answered
    // here rather than logged by Qt.
    std::free(xcb_request_check(connection, request));
}

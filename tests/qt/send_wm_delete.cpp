// Asks a window to close as a window manager's close button does: with the
// WM_DELETE_WINDOW message, which the window must list in its WM_PROTOCOLS.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    // With base 0, strtoul takes a 0x prefix as hex, a leading 0 as octal and anything else as
    // decimal, so a window id printed as 0x1a00003 can be passed as it is.
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    Atom* protocols = nullptr;
    int count = 0;
    bool listed = false;
    // A zero return means the window has no WM_PROTOCOLS property; listed then stays false, so the
    // tool exits with status 1 rather than sending a close that the window has not said it
    // understands.
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            listed = listed || protocols[i] == deleteWindow;
        }
        XFree(protocols);
    }
    if (!listed) {
        std::fprintf(stderr, "window %s does not take WM_DELETE_WINDOW\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // With format 32, data.l carries longs: l[0] names the protocol asked for, l[1] gives its
    // timestamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask and no propagation, Xlib sends the event to the client that created
    // the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}

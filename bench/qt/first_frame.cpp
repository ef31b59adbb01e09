// Times a program from its start to its first painted frame, from outside it.
// It watches the X server for the program's top-level windows, and on every
// damage to one reads the probe pixels: the first time all of them show their
// colours, the frame is on screen. It then lets the program settle, closes its
// window as a window manager would, and passes on its exit status.
// The processor time comes from the kernel's account of the program and of
// the children it waited for.
//
// Usage: brenlo_first_frame [--probe X,Y,RRGGBB]... [--settle MS]
//                           --close CLOSE_WINDOW_SCRIPT -- PROGRAM [ARGUMENT]...
// Prints "first_frame_ms=T" and, once the program has ended, "cpu_ms=T".

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
    int x;
    int y;
    unsigned long rgb;
};

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "first_frame: %s\n", why);
    std::exit(1);
}

// A window may go away between its event and our request for its pixels.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

pid_t Spawn(char** argv) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
        Fail("cannot start the program");
    }
    return pid;
}

// The exit status, or -1 if the program is still running after `limit`.
int WaitFor(pid_t pid, std::chrono::milliseconds limit, rusage* usage = nullptr) {
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (wait4(pid, &status, WNOHANG, usage) == 0) {
        if (Clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool ShowsProbes(Display* display, Window window, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        XImage* image = XGetImage(display, window, probe.x, probe.y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return false;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        if (pixel != probe.rgb) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Probe> probes;
    int settleMs = 500;
    const char* closeScript = nullptr;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--probe") == 0 && i + 1 < argc) {
            Probe probe{};
            if (std::sscanf(argv[++i], "%d,%d,%lx", &probe.x, &probe.y, &probe.rgb) != 3) {
                Fail("a probe is X,Y,RRGGBB");
            }
            probes.push_back(probe);
        } else if (std::strcmp(argv[i], "--settle") == 0 && i + 1 < argc) {
            settleMs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--close") == 0 && i + 1 < argc) {
            closeScript = argv[++i];
        } else {
            Fail("unknown option; see the usage at the top of first_frame.cpp");
        }
    }
    if (i + 1 >= argc || closeScript == nullptr || probes.empty()) {
        Fail("usage: brenlo_first_frame --probe X,Y,RRGGBB... --close SCRIPT -- PROGRAM...");
    }
    char** program = argv + i + 1;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        Fail("cannot open the display");
    }
    XSetErrorHandler(IgnoreXError);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        Fail("the X server has no DAMAGE extension");
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    const pid_t pid = Spawn(program);

    // Damage is asked for as each window is created, before it can be mapped
    // and painted; a window is looked at once more when it maps, in case its
    // first paint came first all the same.
    const int fd = ConnectionNumber(display);
    Window painted = None;
    while (painted == None) {
        if (Clock::now() - start > std::chrono::seconds(20)) {
            kill(pid, SIGKILL);
            Fail("no frame within 20 s");
        }
        if (XPending(display) == 0) {
            pollfd readable{fd, POLLIN, 0};
            int status = 0;
            if (poll(&readable, 1, 100) == 0 && waitpid(pid, &status, WNOHANG) == pid) {
                Fail("the program ended before it painted");
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && ShowsProbes(display, event.xmap.window, probes)) {
            painted = event.xmap.window;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(display, damage.damage, None, None);
            if (ShowsProbes(display, damage.drawable, probes)) {
                painted = damage.drawable;
            }
        }
    }
    const std::chrono::duration<double, std::milli> firstFrame = Clock::now() - start;
    std::printf("first_frame_ms=%.1f\n", firstFrame.count());
    std::fflush(stdout);

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    std::string id = std::to_string(painted);
    char python[] = "python3";
    char* close[] = {python, const_cast<char*>(closeScript), id.data(), nullptr};
    if (WaitFor(Spawn(close), std::chrono::seconds(10)) != 0) {
        Fail("the close request failed");
    }
    rusage usage{};
    const int status = WaitFor(pid, std::chrono::seconds(10), &usage);
    if (status == -1) {
        kill(pid, SIGKILL);
        Fail("the program did not end after its window was closed");
    }
    if (status != 0) {
        std::fprintf(stderr, "first_frame: the program ended with status %d\n", status);
        return 1;
    }
    const auto milliseconds = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    std::printf("cpu_ms=%.1f\n", milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime));
    XCloseDisplay(display);
    return 0;
}

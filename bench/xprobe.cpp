// The measuring end of bench/measure.py: watches an X server from outside a
// program, as a player's eye would, and presses its keys.
//
//   xprobe start [--continue] -- PROGRAM ARGS...
//       Starts the program and prints, in milliseconds, when its first window
//       first got pixels ("first_frame"); with --continue, it then presses
//       Return (the splash's "&Continue") and prints how long the next window
//       took to get its first pixels ("next_frame"). Leaves the program running
//       and prints its process id ("pid").
//   xprobe keys NAME COUNT KEY1 KEY2 [paced|burst]
//       Raises the window titled NAME, gives it the keyboard and presses
//       KEY1, KEY2, KEY1, ... COUNT times. Paced: each key waits for its
//       pixels (at most 100 ms).
//       Burst: all at once, then waits until the window has had no new pixels
//       for 150 ms. Prints the keys that drew ("drawn"), the pixels handed to
//       the server ("area") and the wall time until all were drawn ("handled_ms").
//
// Pixels are seen through the DAMAGE extension, so this measures what
// reaches the X server, whatever toolkit drew it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Probe {
    Display* dpy = nullptr;
    int damageEvent = 0, damageError = 0;
    std::map<Window, Damage> watched;

    bool open() {
        dpy = XOpenDisplay(nullptr);
        if (!dpy) return false;
        if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) return false;
        XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
        XSync(dpy, False);
        return true;
    }

    void watch(Window w) {
        if (watched.count(w)) return;
        watched[w] = XDamageCreate(dpy, w, XDamageReportRawRectangles);
    }

    // Waits up to timeoutMs for the next event; false on timeout.
    bool next(XEvent& ev, double timeoutMs) {
        const auto t0 = Clock::now();
        while (!XPending(dpy)) {
            const double left = timeoutMs - msSince(t0);
            if (left <= 0) return false;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left) + 1);
        }
        XNextEvent(dpy, &ev);
        if (ev.type == CreateNotify && ev.xcreatewindow.parent == DefaultRootWindow(dpy) &&
            !ev.xcreatewindow.override_redirect)
            watch(ev.xcreatewindow.window);
        return true;
    }

    const XDamageNotifyEvent* damage(const XEvent& ev) const {
        if (ev.type != damageEvent + XDamageNotify) return nullptr;
        return reinterpret_cast<const XDamageNotifyEvent*>(&ev);
    }

    Window findNamed(const char* name, Window w) {
        char* got = nullptr;
        if (XFetchName(dpy, w, &got) && got) {
            const bool same = std::strcmp(got, name) == 0;
            XFree(got);
            if (same) return w;
        }
        Window root, parent, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < n && !found; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable) found = findNamed(name, kids[i]);
        }
        if (kids) XFree(kids);
        return found;
    }

    void press(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XFlush(dpy);
    }
};

// A window's drawing counts once it covers more than a sliver: a server's own
// background fill on mapping does not come through DAMAGE as client drawing,
// but a toolkit may clear a corner first.
int start(bool pressContinue, char** argv) {
    Probe probe;
    if (!probe.open()) {
        std::fprintf(stderr, "xprobe: no X display with DAMAGE\n");
        return 2;
    }
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output must not hold the reader of ours.
        dup2(2, 1);
        execvp(argv[0], argv);
        _exit(127);
    }
    std::printf("pid %d\n", pid);
    Window first = 0;
    double firstAt = -1;
    XEvent ev;
    while (firstAt < 0) {
        if (!probe.next(ev, 10000)) {
            std::printf("first_frame timeout\n");
            return 1;
        }
        if (const auto* d = probe.damage(ev)) {
            first = d->drawable;
            firstAt = msSince(t0);
        }
    }
    std::printf("first_frame %.2f\n", firstAt);
    std::fflush(stdout);
    if (!pressContinue) return 0;
    // Let the splash settle as a player would before reading it.
    for (const auto t = Clock::now(); msSince(t) < 500;) probe.next(ev, 500 - msSince(t));
    // With no window manager nobody gives the splash the keyboard.
    XSetInputFocus(probe.dpy, first, RevertToParent, CurrentTime);
    probe.press(XK_Return);
    const auto t1 = Clock::now();
    while (true) {
        if (!probe.next(ev, 10000)) {
            std::printf("next_frame timeout\n");
            return 1;
        }
        if (const auto* d = probe.damage(ev); d && d->drawable != first) break;
    }
    std::printf("next_frame %.2f\n", msSince(t1));
    return 0;
}

int keys(const char* name, int count, KeySym a, KeySym b, bool paced) {
    Probe probe;
    if (!probe.open()) return 2;
    const Window w = probe.findNamed(name, DefaultRootWindow(probe.dpy));
    if (!w) {
        std::fprintf(stderr, "xprobe: no window named %s\n", name);
        return 1;
    }
    // The toolkit may draw into a child window: watch the whole tree below the top level.
    std::vector<Window> stack{w};
    while (!stack.empty()) {
        const Window x = stack.back();
        stack.pop_back();
        probe.watch(x);
        Window root, parent, *kids = nullptr;
        unsigned n = 0;
        if (XQueryTree(probe.dpy, x, &root, &parent, &kids, &n))
            for (unsigned i = 0; i < n; ++i) stack.push_back(kids[i]);
        if (kids) XFree(kids);
    }
    // Drawing under another window reaches no screen and no DAMAGE report:
    // the measured window goes on top first.
    XRaiseWindow(probe.dpy, w);
    XSetInputFocus(probe.dpy, w, RevertToParent, CurrentTime);
    XSync(probe.dpy, False);
    XEvent ev;
    for (const auto t = Clock::now(); msSince(t) < 300;) probe.next(ev, 300 - msSince(t));

    long drawn = 0;
    long long area = 0;
    auto count_damage = [&](const XDamageNotifyEvent* d) { area += static_cast<long long>(d->area.width) * d->area.height; };
    const auto t0 = Clock::now();
    if (paced) {
        for (int i = 0; i < count; ++i) {
            probe.press(i % 2 ? b : a);
            bool got = false;
            const auto tk = Clock::now();
            while (msSince(tk) < 100) {
                if (!probe.next(ev, 100 - msSince(tk))) break;
                if (const auto* d = probe.damage(ev)) {
                    count_damage(d);
                    got = true;
                    // Take every rectangle of this key's paint, then go on.
                    while (probe.next(ev, 2))
                        if (const auto* d2 = probe.damage(ev)) count_damage(d2);
                    break;
                }
            }
            drawn += got;
        }
    } else {
        for (int i = 0; i < count; ++i) probe.press(i % 2 ? b : a);
    }
    // Done once the window has had no new pixels for 150 ms; the game's own
    // animation draws a cell every half second, so that gap comes.
    auto last = Clock::now();
    for (auto quiet = Clock::now(); msSince(quiet) < 150 && msSince(t0) < 60000;) {
        if (!probe.next(ev, 150 - msSince(quiet))) break;
        if (const auto* d = probe.damage(ev)) {
            if (paced) continue;
            count_damage(d);
            last = quiet = Clock::now();
            ++drawn;
        }
    }
    std::printf("drawn %ld\narea %lld\nhandled_ms %.1f\n", drawn, area,
                std::chrono::duration<double, std::milli>(last - t0).count());
    return 0;
}

KeySym keysym(const char* s) {
    const KeySym k = XStringToKeysym(s);
    if (k == NoSymbol) {
        std::fprintf(stderr, "xprobe: unknown key %s\n", s);
        std::exit(2);
    }
    return k;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGCHLD, SIG_IGN);
    if (argc >= 3 && std::strcmp(argv[1], "start") == 0) {
        int i = 2;
        bool cont = false;
        if (std::strcmp(argv[i], "--continue") == 0) cont = true, ++i;
        if (i < argc && std::strcmp(argv[i], "--") == 0) ++i;
        if (i >= argc) return 2;
        return start(cont, argv + i);
    }
    if (argc >= 6 && std::strcmp(argv[1], "keys") == 0)
        return keys(argv[2], std::atoi(argv[3]), keysym(argv[4]), keysym(argv[5]),
                    argc < 7 || std::strcmp(argv[6], "burst") != 0);
    std::fprintf(stderr, "usage: xprobe start [--continue] -- PROGRAM ARGS... | keys NAME COUNT KEY1 KEY2 [paced|burst]\n");
    return 2;
}

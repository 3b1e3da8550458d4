// The desktop tests' helper: grabs an X window's client area as PNG, compares
// two pictures, and asks the window manager what a player asks of it.
//   probe grab <window id> <file.png>
//   probe same <a.png> <b.png> [x y w h]     exit 0 when the pixels agree
//   probe state <window id> add|remove <state...>   e.g. MAXIMIZED_VERT FULLSCREEN
//   probe close <window id>                  the window manager's "close"
//   probe crop <in.png> <out.png> x y w h [scale]   a part, enlarged, to look at

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A request to the window manager about a window, as a pager or a title-bar
// button sends it.
int tellWindowManager(Window window, const char* message, long a0, long a1, long a2) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = a0;
    e.xclient.data.l[1] = a1;
    e.xclient.data.l[2] = a2;
    e.xclient.data.l[3] = 2;  // from a pager: the player's own wish
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

long atom(const std::string& name) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const long a = static_cast<long>(XInternAtom(display, name.c_str(), False));
    XCloseDisplay(display);
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string_view(argv[1]) == "grab") {
        qputenv("QT_QPA_PLATFORM", "xcb");
        QGuiApplication app(argc, argv);
        const WId id = static_cast<WId>(std::strtoull(argv[2], nullptr, 0));
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(id);
        if (picture.isNull() || !picture.save(argv[3])) {
            std::fprintf(stderr, "cannot grab window %s\n", argv[2]);
            return 2;
        }
        return 0;
    }
    if ((argc == 4 || argc == 8) && std::string_view(argv[1]) == "same") {
        QImage a(argv[2]), b(argv[3]);
        if (a.isNull() || b.isNull()) return 2;
        if (argc == 8) {
            const QRect r(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
            a = a.copy(r);
            b = b.copy(r);
        }
        return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32) ? 0 : 1;
    }
    if ((argc == 8 || argc == 9) && std::string_view(argv[1]) == "crop") {
        const QImage in(argv[2]);
        const int scale = argc == 9 ? std::atoi(argv[8]) : 1;
        const QImage part = in.copy(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
        return part.scaled(part.size() * scale).save(argv[3]) ? 0 : 2;
    }
    if (argc >= 5 && std::string_view(argv[1]) == "state") {
        const Window w = std::strtoul(argv[2], nullptr, 0);
        const long action = std::string_view(argv[3]) == "add" ? 1 : 0;
        const long first = atom(std::string("_NET_WM_STATE_") + argv[4]);
        const long second = argc >= 6 ? atom(std::string("_NET_WM_STATE_") + argv[5]) : 0;
        return tellWindowManager(w, "_NET_WM_STATE", action, first, second);
    }
    if (argc == 3 && std::string_view(argv[1]) == "close") {
        return tellWindowManager(std::strtoul(argv[2], nullptr, 0), "_NET_CLOSE_WINDOW", CurrentTime, 2, 0);
    }
    std::fprintf(stderr, "usage: probe grab <window id> <file.png> | probe same <a.png> <b.png> [x y w h]\n");
    return 2;
}

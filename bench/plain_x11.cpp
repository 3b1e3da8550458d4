// The plain X11 figure that bench/measure.py sets the game beside: a 640 x 442
// window of one picture, drawn whole when exposed, that repaints two 32 x 32
// cells for every arrow key, as a game of one man stepping would.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Keeps the whole picture in client memory, and one endless event loop both edits that memory and
// sends the changed parts to the server.
int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    const int w = 640, h = 442, cell = 32;
    const int screen = DefaultScreen(dpy);
    const Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, w, h, 0, 0, 0);
    XStoreName(dpy, win, "PLAIN");
    // Chosen before the window is mapped, so the first Expose cannot be missed.
    XSelectInput(dpy, win, ExposureMask | KeyPressMask);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = ((x / cell + y / cell) % 2) ? 0x606060u : 0x909090u;
    // The image wraps the vector's memory without copying it, so later writes to pixels show in
    // the next XPutImage; the vector must not be resized.
    XImage* image = XCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), w, h, 32, w * 4);
    const GC gc = XCreateGC(dpy, win, 0, nullptr);
    XMapWindow(dpy, win);
    int man = 5;
    for (XEvent ev;;) {
        XNextEvent(dpy, &ev);
        // A count of 0 marks the last Expose of a run, so several uncovered areas cost one full
        // draw.
        if (ev.type == Expose && ev.xexpose.count == 0) {
            XPutImage(dpy, win, gc, image, 0, 0, 0, 0, w, h);
        } else if (ev.type == KeyPress) {
            const KeySym k = XLookupKeysym(&ev.xkey, 0);
            if (k != XK_Left && k != XK_Right && k != XK_Up && k != XK_Down) continue;
            const int from = man;
            man = (k == XK_Left || k == XK_Up) ? 5 : 6;
            // If the man stays put, both passes paint the same cell, so each arrow key still sends
            // two.
            for (int c : {from, man}) {
                const std::uint32_t v = c == man ? 0xC04020u : 0x909090u;
                // Row 7 covers y 224 to 255; cell 6 starts at x 192.
                for (int y = 0; y < cell; ++y)
                    for (int x = 0; x < cell; ++x) pixels[static_cast<std::size_t>(y + 7 * cell) * w + c * cell + x] = v;
                XPutImage(dpy, win, gc, image, c * cell, 7 * cell, c * cell, 7 * cell, cell, cell);
            }
            // Sends this key's cells now, even when more events are already queued and XNextEvent
            // would return without flushing.
            XFlush(dpy);
        }
    }
}

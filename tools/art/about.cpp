// The pictures of the About window: the title, its text lines, the messages
// shown after the levels are solved, the four links and the link cursor.
#include <stdexcept>

#include "art.h"
#include "font.h"

namespace tovrik::art {

namespace {

const Colour WindowGrey = rgb(192, 192, 192);
const Colour TextDark = rgb(16, 16, 16);
const Colour LinkBlue = rgb(0, 0, 224);

// A line of text on the window's grey, left aligned like the window's other
// lines. Bold when it fits, else plain, else plain and tight: the picture
// sizes are fixed, the letters give way.
Canvas textLine(const std::string& text, int w, int h, Colour colour, bool underline) {
    Canvas c(w, h, WindowGrey);
    const int margin = 2;
    const TextStyle tries[] = {{1, true, 1}, {1, false, 1}, {1, false, 0}};
    for (const TextStyle& s : tries) {
        const int tw = textWidth(text, s);
        if (tw > w - 2 * margin) continue;
        const int top = (h - (FontAscent + FontDescent)) / 2;
        drawText(c, margin, top, text, s, colour);
        if (underline) {
            // The underline steps aside where a descender passes through it.
            const int y = top + FontAscent + 1;
            const Canvas ink = c;
            auto clear = [&](int x) { return !ink.inside(x, y) || ink.at(x, y) == WindowGrey; };
            for (int x = margin; x < margin + tw; ++x)
                if (clear(x - 1) && clear(x) && clear(x + 1)) c.set(x, y, colour);
        }
        return c;
    }
    throw std::runtime_error("\"" + text + "\" does not fit in " + std::to_string(w) + " pixels");
}

Canvas title() {
    // Large red capitals, each font pixel a 4 x 4 block, with a darker red
    // shadow to the lower right and a lit upper left edge on every stroke.
    Canvas c(357, 49, WindowGrey);
    const TextStyle big{4, true, 1};
    const std::string text = "TOVRIK 1.0";
    const int x = 4, y = 3;
    const Colour fill = rgb(220, 16, 16), shadow = rgb(120, 8, 8), lit = rgb(255, 96, 80);
    drawText(c, x + 3, y + 3, text, big, shadow);
    Canvas ink(c.width(), c.height());
    drawText(ink, x, y, text, big, fill);
    for (int j = 0; j < c.height(); ++j)
        for (int i = 0; i < c.width(); ++i) {
            if (ink.at(i, j) != fill) continue;
            const bool edge = !ink.inside(i - 1, j) || !ink.inside(i, j - 1) || ink.at(i - 1, j) != fill ||
                              ink.at(i, j - 1) != fill;
            c.set(i, j, edge ? lit : fill);
        }
    return c;
}

Canvas linkCursor() {
    // A pointing hand, white with a black rim; the finger tip is the hot spot.
    static const std::vector<std::string> hand{
        "....##..........",
        "...#ww#.........",
        "...#ww#.........",
        "...#ww#.........",
        "...#ww#.........",
        "...#ww###.......",
        "...#ww#ww###....",
        "...#ww#ww#ww##..",
        ".###ww#ww#ww#w#.",
        "#ww#wwwwwwwwwwg#",
        "#www#wwwwwwwwwg#",
        ".#wwwwwwwwwwwwg#",
        "..#wwwwwwwwwwwg#",
        "..#wwwwwwwwwwwg#",
        "...#wwwwwwwwwg#.",
        "...#wwwwwwwwwg#.",
        "....#wwwwwwwg#..",
        "....#wwwwwwwg#..",
        "....##########..",
    };
    Canvas c(32, 32, Transparent);
    c.stamp(LinkCursorHotX - 4, LinkCursorHotY - 0, hand,
            {{'#', rgb(0, 0, 0)}, {'w', rgb(255, 255, 255)}, {'g', rgb(176, 176, 176)}});
    return c;
}

}  // namespace

std::vector<Picture> aboutPictures() {
    std::vector<Picture> out;
    out.push_back({"about/title.png", title()});
    struct Line {
        const char* file;
        const char* text;
        int w, h;
        bool link;
    };
    static const Line lines[] = {
        {"about/notice.png", "Freeware puzzle game from Orvanta", 308, 29, false},
        {"about/author.png", "by the team", 91, 29, false},
        {"about/win0.png", "Well done !", 101, 29, false},
        {"about/win1.png", "Ready to enter next level ...", 221, 29, false},
        {"about/win2.png", "Congratulation !", 140, 29, false},
        {"about/win3.png", "You have completed all levels !", 250, 29, false},
        {"about/web0.png", "www.orvanta.example", 162, 26, true},
        {"about/web1.png", "games.orvanta.example", 192, 26, true},
        {"about/email0.png", "support@orvanta.example", 192, 26, true},
        {"about/email1.png", "webmaster@orvanta.example", 215, 26, true},
    };
    for (const Line& l : lines)
        out.push_back({l.file, textLine(l.text, l.w, l.h, l.link ? LinkBlue : TextDark, l.link)});
    out.push_back({"about/link_cursor.png", linkCursor()});
    return out;
}

}  // namespace tovrik::art

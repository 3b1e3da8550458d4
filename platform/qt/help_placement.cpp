#include "platform/qt/help_placement.h"

#include <algorithm>

namespace tovrik {

namespace {

constexpr int Gap = 8;
// Narrower or lower than this, the help's tables wrap or scroll too much to
// be read beside the game.
constexpr int NarrowestBeside = 400;
// Over the game it covers less the narrower it is; this much still reads well.
constexpr int NarrowestOver = 480;

// Moves r fully onto the screen where it fits, else to its top left corner.
QRect onScreen(QRect r, const QRect& screen) {
    r.moveLeft(std::max(screen.left(), std::min(r.left(), screen.right() - r.width() + 1)));
    r.moveTop(std::max(screen.top(), std::min(r.top(), screen.bottom() - r.height() + 1)));
    return r;
}

}  // namespace

QRect placeHelpWindow(const QRect& mainFrame, const QSize& wanted, const QRect& screen) {
    const int height = std::min(wanted.height(), screen.height());
    const int top = std::max(screen.top(), std::min(mainFrame.top(), screen.bottom() - height + 1));
    const int roomRight = screen.right() - mainFrame.right() - Gap;
    const int roomLeft = mainFrame.left() - screen.left() - Gap;
    const int roomBelow = screen.bottom() - mainFrame.bottom() - Gap;

    // Right of the game first, the eye reads on from the board: where the help
    // fits whole there, or where the right holds about as much as the left (a
    // game in the middle of the screen leaves two equal sides but for a pixel).
    const bool rightFits = roomRight >= wanted.width();
    const bool leftFits = roomLeft >= wanted.width();
    if (roomRight >= std::min(wanted.width(), NarrowestBeside) &&
        (rightFits || (!leftFits && roomRight + 2 * Gap >= roomLeft))) {
        const int width = std::min(wanted.width(), roomRight);
        return QRect(mainFrame.right() + 1 + Gap, top, width, height);
    }
    if (roomLeft >= std::min(wanted.width(), NarrowestBeside)) {
        const int width = std::min(wanted.width(), roomLeft);
        return QRect(mainFrame.left() - Gap - width, top, width, height);
    }
    if (roomBelow >= std::min(wanted.height(), NarrowestBeside)) {
        QRect r(mainFrame.left(), mainFrame.bottom() + 1 + Gap, wanted.width(), std::min(wanted.height(), roomBelow));
        return onScreen(r, screen);
    }

    // No room beside it: against the screen's edge on the roomier side (the
    // right on a tie), no wider than a readable width needs, below the game's
    // menu bar, so the game's other side and its menus stay in sight.
    const bool right = roomRight + 2 * Gap >= roomLeft;
    const int width = std::min({wanted.width(), screen.width(), std::max(NarrowestOver, right ? roomRight : roomLeft)});
    QRect r(right ? screen.right() - width + 1 : screen.left(), mainFrame.top() + 48, width, height);
    r = onScreen(r, screen);
    if (r.contains(mainFrame)) {
        // A screen hardly larger than the game: the help leaves a strip of it free.
        const int strip = std::max(mainFrame.width() / 4, 1);
        if (r.left() <= mainFrame.left()) {
            r.setLeft(std::min(mainFrame.left() + strip, r.right()));
        }
    }
    return r;
}

}  // namespace tovrik

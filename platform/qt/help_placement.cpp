#include "platform/qt/help_placement.h"

#include <algorithm>

namespace tovrik {

namespace {

constexpr int Gap = 8;
// Narrower or lower than this, the help's tables wrap or scroll too much to
// be read beside the game.
constexpr int NarrowestBeside = 400;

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

    // Right of the game first: the eye reads on from the board.
    if (roomRight >= std::min(wanted.width(), NarrowestBeside) && roomRight >= roomLeft) {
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

    // No room beside it: over the game's right half and below its menu bar,
    // so its left half and its menus stay in sight.
    QRect r(mainFrame.left() + mainFrame.width() / 2, mainFrame.top() + 48, std::min(wanted.width(), screen.width()), height);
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

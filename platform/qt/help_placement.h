#pragma once

#include <QRect>
#include <QSize>

namespace tovrik {

// Where the help window opens: beside the game's window where the screen has
// room for it (narrowed down to a readable width if need be), else offset from
// it so that a part of the game always shows. All rectangles are frames in
// screen coordinates; the result is the help's frame.
QRect placeHelpWindow(const QRect& mainFrame, const QSize& wanted, const QRect& screen);

}  // namespace tovrik

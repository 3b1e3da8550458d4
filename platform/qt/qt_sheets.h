#pragma once
#include <QImage>
#include <QString>

#include "core/game_state.h"

namespace tovrik {

Surface surfaceFromImage(const QImage& image);
QImage imageFromSurface(const Surface& surface);

// Decodes the four embedded sheets; false when one is missing or of the wrong
// size (it is then left black at its proper size).
bool loadSheets(Sheets& sheets);

}  // namespace tovrik

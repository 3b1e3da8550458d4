// Our own pixel font, so the texts of the About window look the same on every
// machine: a plain sans-serif of 10-pixel capitals, drawn in code.
#pragma once

#include <string>

#include "canvas.h"

namespace tovrik::art {

struct TextStyle {
    int scale = 1;       // each font pixel becomes scale x scale pixels
    bool bold = false;   // strokes doubled to the right
    int spacing = 1;     // font pixels between letters
};

// Height of a line in font pixels: 10 above the baseline, 3 below.
constexpr int FontAscent = 10, FontDescent = 3;

int textWidth(const std::string& text, const TextStyle& style);
// Draws with the top of the capitals at y; returns the width drawn.
int drawText(Canvas& c, int x, int y, const std::string& text, const TextStyle& style, Colour colour);

}  // namespace tovrik::art

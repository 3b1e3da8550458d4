// Everything the art generator makes, in memory: the pictures by their path
// under assets/, and the small text files that go with them.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace tovrik::art {

struct Picture {
    std::string path;  // under assets/, e.g. "sheets/obj.png"
    Canvas image;
};

struct TextFile {
    std::string path;
    std::string text;
};

struct Artwork {
    std::vector<Picture> pictures;
    std::vector<TextFile> texts;
};

Canvas objSheet();
Canvas spriteSheet();
Canvas goalSheet();
Canvas numberSheet();
std::vector<Picture> aboutPictures();
std::vector<Picture> icons();
// The hot spot of the link cursor, where its finger tip points.
constexpr int LinkCursorHotX = 10, LinkCursorHotY = 1;

Artwork renderAll();

}  // namespace tovrik::art

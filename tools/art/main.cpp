// tovrik_art: draws every picture of the game and writes them as PNG files.
//
// The pictures are made here, from the palettes, drawing code and pixel maps
// in this folder; the PNGs under assets/ are this program's output and are
// committed with it. After changing anything here, regenerate them with
//
//     cmake --build <build dir> --target regenerate_art
//
// (or run `tovrik_art <repository>/assets` yourself) and commit both. The art
// test fails while the committed files differ from what this program draws.
//
//     tovrik_art <assets dir>              write all pictures there
//     tovrik_art --preview <dir>           also write enlarged mock boards to look at
//     tovrik_art --sheets <level file> <dir>  draw every level of a level file, 25 to a sheet
#include <cstring>
#include <iostream>

#include "art.h"
#include "preview.h"
#include "write_png.h"

int main(int argc, char** argv) {
    using namespace tovrik::art;
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0) {
        if (!writePreviews(argv[2])) {
            std::cerr << "tovrik_art: cannot write the previews to " << argv[2] << "\n";
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--sheets") == 0) {
        if (!writeContactSheets(argv[2], argv[3])) {
            std::cerr << "tovrik_art: cannot draw the levels of " << argv[2] << " into " << argv[3] << "\n";
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: tovrik_art <assets dir> | --preview <dir> | --sheets <level file> <dir>\n";
        return 2;
    }
    try {
        if (!writeAll(renderAll(), argv[1])) {
            std::cerr << "tovrik_art: cannot write the pictures to " << argv[1] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "tovrik_art: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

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
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "art.h"
#include "preview.h"
#include "write_png.h"

namespace {

const char* const Usage = "usage: tovrik_art <assets dir> | --preview <dir> | --sheets <level file> <dir>\n";

// One of the three forms, or nothing: "--" before a folder whose name
// begins with '-', and --help asks rather than names a folder.
struct Request {
    enum { Assets, Preview, Sheets } form = Assets;
    std::string assets, preview;
    std::vector<std::string> sheets;
    bool help = false;
};

bool parse(int argc, char** argv, Request& r) {
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    app.add_flag("-h,--help", r.help);
    app.add_option("--preview", r.preview);
    app.add_option("--sheets", r.sheets)->expected(2);
    std::vector<std::string> words;
    app.add_option("words", words);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError&) {
        return false;
    }
    for (const auto& extra : app.remaining())
        if (extra != "--") return false;
    if (r.help) return argc == 2;
    // An option's count is the number of its values: --sheets gives two.
    const std::size_t forms = words.size() + (app.count("--preview") ? 1 : 0) + (app.count("--sheets") ? 1 : 0);
    if (forms != 1) return false;
    if (app.count("--preview")) r.form = Request::Preview;
    else if (app.count("--sheets")) r.form = Request::Sheets;
    else r.assets = words[0];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tovrik::art;
    Request r;
    if (!parse(argc, argv, r)) {
        std::cerr << Usage;
        return 2;
    }
    if (r.help) {
        std::cout << Usage;
        return 0;
    }
    if (r.form == Request::Preview) {
        if (!writePreviews(r.preview)) {
            std::cerr << "tovrik_art: cannot write the previews to " << r.preview << "\n";
            return 1;
        }
        return 0;
    }
    if (r.form == Request::Sheets) {
        if (!writeContactSheets(r.sheets[0], r.sheets[1])) {
            std::cerr << "tovrik_art: cannot draw the levels of " << r.sheets[0] << " into " << r.sheets[1] << "\n";
            return 1;
        }
        return 0;
    }
    try {
        if (!writeAll(renderAll(), r.assets)) {
            std::cerr << "tovrik_art: cannot write the pictures to " << r.assets << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "tovrik_art: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

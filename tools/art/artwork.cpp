/*
 * Gathers what the drawing functions return into one Artwork in memory, pairing each sheet with
 * its path; nothing is written to disk here.
 */
#include "art.h"

namespace tovrik::art {

Artwork renderAll() {
    Artwork a;
    a.pictures.push_back({"sheets/obj.png", objSheet()});
    a.pictures.push_back({"sheets/sprite.png", spriteSheet()});
    a.pictures.push_back({"sheets/goal.png", goalSheet()});
    a.pictures.push_back({"sheets/number.png", numberSheet()});
    for (Picture& p : aboutPictures()) a.pictures.push_back(std::move(p));
    for (Picture& p : icons()) a.pictures.push_back(std::move(p));
    // With the present constants the text is "10 1" and a newline.
    a.texts.push_back({"about/link_cursor.hotspot",
                       std::to_string(LinkCursorHotX) + " " + std::to_string(LinkCursorHotY) + "\n"});
    return a;
}

}  // namespace tovrik::art

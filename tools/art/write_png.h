#pragma once

#include <filesystem>

#include "art.h"

namespace tovrik::art {

// Writes a picture as PNG: with a palette when it has no more than 256
// colours and no transparency, else as true colour (with alpha if needed).
// Returns false when the file cannot be written.
bool writePng(const Canvas& c, const std::filesystem::path& file);
// Reads a PNG back; an empty canvas when it cannot be read.
Canvas readPng(const std::filesystem::path& file);
// Writes all of it under root (the assets folder).
bool writeAll(const Artwork& art, const std::filesystem::path& root);

}  // namespace tovrik::art

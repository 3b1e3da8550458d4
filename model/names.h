#pragma once
// File names made from what the player types.

#include <filesystem>
#include <optional>
#include <string>

namespace tovrik {

// The text without its leading and trailing spaces.
std::string trimSpaces(const std::string& text);

// True when the name stays a file directly in the game's directory: no path
// separator, no NUL, not "." or "..", not empty. Typed names that fail this
// are treated as files that do not exist.
bool isPlainFileName(const std::string& name);

// The path of the file `name` directly in `dir`, when that is a plain name
// and a regular file there which does not lead out of `dir` through a link;
// nullopt otherwise, so a typed name can only ever reach the game's own files.
std::optional<std::filesystem::path> existingFileIn(const std::filesystem::path& dir, const std::string& name);

// The path to write the file `name` directly in `dir`: a plain name that is
// either not there yet or a file that existingFileIn accepts; nullopt for
// anything else (a folder, a link leading out of `dir`, a dangling link).
std::optional<std::filesystem::path> writableFileIn(const std::filesystem::path& dir, const std::string& name);

}  // namespace tovrik

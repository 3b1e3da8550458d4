#pragma once
// The profile: an INI file of sections and "key=value" lines, read and
// written through the game directory's safe write. Each write reads the file
// afresh, changes one line and writes it whole, so a line it cannot make out
// (a note, a stray byte) is kept as it is and keeps no other key from being
// read or written, and every write answers for itself.

#include <filesystem>
#include <optional>
#include <string>

#include "ports/game_dir.h"
#include "ports/ports.h"

namespace tovrik {

class IniProfile : public ProfilePort {
public:
    IniProfile(std::filesystem::path file, GameDir& dir);
    std::optional<std::string> read(const std::string& section, const std::string& key) override;
    // False when the file cannot be read (it is then left alone) or written.
    bool write(const std::string& section, const std::string& key, const std::string& text) override;

    // Larger profiles are no profile of the game's.
    static constexpr std::size_t MaxBytes = 1 << 20;

private:
    // A profile that is a link (as dotfile managers keep it) is read and
    // written at the file it leads to, replaced there the same safe way.
    std::filesystem::path target() const;

    std::filesystem::path file_;
    GameDir& dir_;
};

}  // namespace tovrik

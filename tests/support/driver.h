#pragma once
// The headless game: the real handlers on the fake ports, a temporary game
// directory, and synthetic sheets whose every tile has its own colour, so a
// pixel of the window tells which tile was copied there.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "platform/fake/fake_ports.h"

namespace tovrik::testing {

enum SheetId : int { SheetObj = 1, SheetSprite = 2, SheetGoal = 3, SheetNumber = 4 };

struct TileId {
    int sheet = 0, column = -1, row = -1;
    bool operator==(const TileId&) const = default;
};

std::uint32_t tileColour(int sheet, int column, int row);
TileId decodeColour(std::uint32_t pixel);
Sheets syntheticSheets();

// A level record from a picture: '#' wall, ' ' floor, '.' goal, '$' crate,
// '*' crate on a goal, '@' the man, '-' outside; placed with its top-left
// corner at board cell (col, row).
std::string record(std::initializer_list<const char*> rows, int col = 0, int row = 0);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class Driver {
public:
    // The level file holds these records, one after another.
    explicit Driver(const std::vector<std::string>& levels);
    Driver();

    FakePorts fake;
    GameState game;
    TempDir dir;

    bool start();
    void key(int keyCode, int shift = 0);
    void keys(const std::string& digits);  // "7890..." as arrow keys
    // Chooses a menu entry by name as the menu does: nothing when it is disabled.
    bool click(const std::string& name);
    bool enabled(const std::string& name);
    MenuItem& item(const std::string& name);

    void writeFile(const std::string& name, const std::string& content);
    bool exists(const std::string& name) const;
    std::string readFile(const std::string& name) const;

    // The tile drawn at window cell (x, y), read from its centre pixel.
    TileId tileAt(int x, int y) const;
    // The man's board cell.
    int manBoardCol() const { return game.ManCol - game.OriginCol; }
    int manBoardRow() const { return game.ManRow - game.OriginRow; }
    // The four digits shown by a counter surface, read back from its pixels.
    std::string counterDigits(const Surface& counter) const;
    std::vector<std::string> messageTexts() const;
};

}  // namespace tovrik::testing

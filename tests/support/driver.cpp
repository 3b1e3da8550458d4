/*
 * Runs the game without a window and reads the outcome back from pixels, files and recorded
 * messages. The constructor connects the fake ports, fills the sheets with colour-coded tiles and
 * writes the level file; start then hands over to Form_Load, so whatever that should find must be
 * set up between the two. Keys and menu clicks go to the game's own handlers, and tileAt and
 * counterDigits decode the colours these leave behind.
 */
#include "driver.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "core/moving.h"
#include "model/step_rules.h"
#include "render/tiles.h"
#include "shell/menus.h"
#include "shell/startup.h"

namespace tovrik::testing {

// Sheet, column and row sit at bits 20, 12 and 4, so sheet 4, column 7, row 0 gives 0xFF407000. A
// column or row above 255 would spill into the next field.
std::uint32_t tileColour(int sheet, int column, int row) {
    return 0xFF000000u | (static_cast<std::uint32_t>(sheet) << 20) | (static_cast<std::uint32_t>(column) << 12) |
           (static_cast<std::uint32_t>(row) << 4);
}

// Ignores alpha and the low four bits. Plain black decodes to sheet 0, column 0, row 0, which
// differs from a default TileId with its -1s.
TileId decodeColour(std::uint32_t p) {
    return TileId{static_cast<int>((p >> 20) & 0xF), static_cast<int>((p >> 12) & 0xFF), static_cast<int>((p >> 4) & 0xFF)};
}

namespace {
Surface tiled(int sheet, int w, int h, int tw, int th) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.setPixel(x, y, tileColour(sheet, x / tw, y / th));
    return s;
}
}  // namespace

Sheets syntheticSheets() {
    // drawn once: every driver, and every input of a fuzz run, starts one
    static const Sheets sheets = [] {
        Sheets s;
        s.pic_Obj = tiled(SheetObj, s.pic_Obj.width, s.pic_Obj.height, Tile, Tile);
        s.pic_Sprite = tiled(SheetSprite, s.pic_Sprite.width, s.pic_Sprite.height, Tile, Tile);
        s.pic_Goal = tiled(SheetGoal, s.pic_Goal.width, s.pic_Goal.height, Tile, Tile);
        s.pic_Number = tiled(SheetNumber, s.pic_Number.width, s.pic_Number.height, DigitWidth, DigitHeight);
        return s;
    }();
    return sheets;
}

std::string record(std::initializer_list<const char*> rows, int col, int row) {
    std::string rec(RecordSize, '0');
    int r = row;
    for (const char* line : rows) {
        for (int c = 0; line[c]; ++c) {
            char code;
            switch (line[c]) {
                case '#': code = '1'; break;
                case ' ': code = '2'; break;
                case '.': code = '3'; break;
                case '$': code = '4'; break;
                case '*': code = '5'; break;
                case '@': code = '6'; break;
                case '-': code = '0'; break;
                // Other characters go in unchanged, so a picture may also hold raw record codes.
                default: code = line[c]; break;
            }
            const int cc = col + c;
            // Parts beyond the board are clipped. With the corner at (2, 3), the '@' second in the
            // second line lands on cell (3, 4), index 3 + 4 * BoardCols.
            if (cc >= 0 && cc < BoardCols && r >= 0 && r < BoardRows) rec[static_cast<std::size_t>(cc + BoardCols * r)] = code;
        }
        ++r;
    }
    return rec;
}

TempDir::TempDir() {
    static std::mt19937_64 rng{std::random_device{}()};
    for (int i = 0; i < 100; ++i) {
        auto p = std::filesystem::temp_directory_path() / ("tovrik-test-" + std::to_string(rng()));
        // False means the name is already taken, so another number is tried; this folder is thus
        // never shared with an earlier owner.
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights come back first, or a folder that a test made read-only could not be emptied.
    // The error code keeps the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

Driver::Driver(const std::vector<std::string>& levels) {
    game.ports = fake.ports();
    game.sheets = syntheticSheets();
    fake.process.cwd = dir.path().string();
    std::string all;
    for (const auto& l : levels) all += l;
    writeFile("tovrik.tvk", all);
}

Driver::Driver()
    : Driver({record({"#######", "#@ $ .#", "#######"}, 2, 3), record({"######", "#@$.##", "######"}, 4, 4),
              record({"#####", "#@$.#", "#####"}, 6, 5)}) {}

bool Driver::start() { return Form_Load(game); }

void Driver::key(int keyCode, int shift) {
    Form_KeyDown(game, static_cast<std::int16_t>(keyCode), static_cast<std::int16_t>(shift));
}

void Driver::keys(const std::string& digits) {
    for (char d : digits)
        if (const auto dir = directionForDigit(d)) key(dir->keyCode);
}

// False means the entry exists but cannot be chosen; an unknown name throws, so a misspelling
// cannot pass for a disabled entry.
bool Driver::click(const std::string& name) {
    auto tree = buildMenuTree(game);
    for (auto& e : tree) {
        if (e.name != name) continue;
        if (!e.item || !e.item->enabled || !e.click) return false;
        e.click();
        return true;
    }
    throw std::runtime_error("no menu entry " + name);
}

// The tree is gone on return, so the reference relies on the entry pointing to an item kept
// outside it.
MenuItem& Driver::item(const std::string& name) {
    auto tree = buildMenuTree(game);
    for (auto& e : tree)
        if (e.name == name && e.item) return *e.item;
    throw std::runtime_error("no menu entry " + name);
}

bool Driver::enabled(const std::string& name) { return item(name).enabled; }

void Driver::writeFile(const std::string& name, const std::string& content) {
    std::ofstream out(dir.path() / name, std::ios::binary | std::ios::trunc);
    out << content;
}

bool Driver::exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }

std::string Driver::readFile(const std::string& name) const {
    // A missing file also reads as an empty string; exists tells the two apart.
    std::ifstream in(dir.path() / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TileId Driver::tileAt(int x, int y) const { return decodeColour(game.image.pixel(32 * x + 16, 32 * y + 16)); }

std::string Driver::counterDigits(const Surface& counter) const {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        // Samples x 6, 19, 32 and 45, one point inside each digit; the tile's column is the
        // digit's value.
        const TileId t = decodeColour(counter.pixel(13 * i + 6, 11));
        out += (t.sheet == SheetNumber) ? static_cast<char>('0' + t.column) : '?';
    }
    return out;
}

std::vector<std::string> Driver::messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : fake.dialogs.messages) texts.push_back(m.text);
    return texts;
}

}  // namespace tovrik::testing

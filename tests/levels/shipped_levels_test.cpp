// The levels the game ships: each one a sound puzzle, and the stored
// solution of each one solves it under the game's own rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/step_rules.h"
#include "model/level_record.h"
#include "model/solution_file.h"

using namespace tovrik;

namespace {

const std::filesystem::path Source = TOVRIK_SOURCE_DIR;

std::vector<Grid> shippedLevels() {
    LevelFile file;
    if (!file.open(Source / "assets/data/tovrik.tvk")) return {};
    std::vector<Grid> levels;
    for (int n = 1; n <= file.levelCount(); ++n) levels.push_back(decodeRecord(file.record(n)));
    return levels;
}

// The man's area, crates ignored, must meet only walls: no outside cell and
// no edge of the board.
bool enclosed(const PlayPosition& pos) {
    std::vector<bool> seen(BoardCells, false);
    std::vector<std::pair<int, int>> queue{{pos.manCol, pos.manRow}};
    seen[static_cast<std::size_t>(pos.manCol + BoardCols * pos.manRow)] = true;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const auto [c, r] = queue[i];
        for (const auto& d : {Left, Up, Right, Down}) {
            const int nc = c + d.dc, nr = r + d.dr;
            if (!Grid::inside(nc, nr)) return false;
            const auto v = pos.board.at(nc, nr);
            if (v == Outside) return false;
            if (v == Wall || seen[static_cast<std::size_t>(nc + BoardCols * nr)]) continue;
            seen[static_cast<std::size_t>(nc + BoardCols * nr)] = true;
            queue.emplace_back(nc, nr);
        }
    }
    return true;
}

}  // namespace

TEST(ShippedLevels, FileHoldsAHundredWholeRecords) {
    EXPECT_EQ(std::filesystem::file_size(Source / "assets/data/tovrik.tvk"), 100u * RecordSize);
    EXPECT_EQ(shippedLevels().size(), 100u);
}

TEST(ShippedLevels, EveryLevelIsWellFormedAndDistinct) {
    std::set<LevelRecord> seen;
    int n = 0;
    for (const Grid& layout : shippedLevels()) {
        SCOPED_TRACE("level " + std::to_string(++n));
        EXPECT_TRUE(seen.insert(encodeRecord(layout)).second) << "same as an earlier level";
        EXPECT_EQ(layout.count(ManStart), 1);
        for (int k = 0; k < BoardCells; ++k) EXPECT_LE(layout.raw(k), ManStart);
        EXPECT_EQ(layout.count(Crate), layout.count(Goal)) << "crates off goals against empty goals";
        EXPECT_GE(layout.count(Crate), 1);
        const PlayPosition pos = setUpPosition(layout);
        EXPECT_TRUE(enclosed(pos));
        // the bottom row is cut off by the window, the top corners hold the counters
        for (int c = 0; c < BoardCols; ++c) EXPECT_LE(layout.at(c, 13), Wall) << "column " << c;
        for (int r : {0, 1}) {
            for (int c : {0, 1, 18, 19}) EXPECT_EQ(layout.at(c, r), Outside) << "cell " << c << "," << r;
        }
    }
}

TEST(ShippedLevels, StoredSolutionsSolveEveryLevel) {
    int n = 0;
    for (const Grid& layout : shippedLevels()) {
        ++n;
        SCOPED_TRACE("level " + std::to_string(n));
        const auto moves = readSolutionFile(Source / "tests/data/solutions" / ("tvksol." + std::to_string(n)));
        ASSERT_TRUE(moves.has_value());
        EXPECT_GE(moves->size(), 10u);
        EXPECT_LE(moves->size(), 400u);
        PlayPosition pos = setUpPosition(layout);
        for (std::size_t i = 0; i < moves->size(); ++i) {
            ASSERT_TRUE(playMove(pos, (*moves)[i])) << "move " << i + 1 << " refused";
            // the game checks after every step: the level must not end early
            if (i + 1 < moves->size()) {
                EXPECT_FALSE(isSolved(pos.board, pos.goalCount)) << "solved at move " << i + 1;
            }
        }
        EXPECT_TRUE(isSolved(pos.board, pos.goalCount));
    }
}

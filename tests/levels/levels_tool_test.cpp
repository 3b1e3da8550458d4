// The companion tool's commands, run in-process: the text notation both
// ways, importing a collection with odd lines, playing and solving.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <set>
#include <cstring>
#include <tuple>

#include "ports/game_dir.h"
#include "model/level_record.h"
#include "platform/fake/fake_game_dir.h"
#include "model_files.h"
#include "tools/levels/levels_tool.h"
#include "tools/levels/notation.h"

using namespace tovrik;
namespace fs = std::filesystem;

namespace {

// Drives the level tool inside the test process, so its exit status, both output streams and the
// files it leaves can be checked together. Arguments and a GameDir go through one helper into
// levelstool::run, and the texts come back in a small result struct; a faulty GameDir can be put
// in to make file steps fail. Tests that touch the disk use a fixture that gives each its own
// temporary folder. The notation tests skip the tool and go from parseCollection to toGrid, and
// some on to a record or back to text. Statuses are pinned as 0 for success, 1 for a refused or
// unsolvable level, 2 for a search stopped by its limit, 3 for bad input.
struct ToolRun {
    int status;
    std::string out, err;
};

// The default for every run that does not pass its own GameDir, so those tests work on the real
// disk.
PosixGameDir realFiles;

// The arguments start at the command's name, with no program name before it. The streams are local
// to the call, so a result holds the text of one run only.
ToolRun tool(const std::vector<std::string>& args, GameDir& files = realFiles) {
    std::ostringstream out, err;
    const int status = levelstool::run(args, out, err, files);
    return {status, out.str(), err.str()};
}

// Each test gets an empty folder before it starts and loses it afterwards, also when an assertion
// has failed, because TearDown still runs then.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // the process in the name: two suites on one machine never share a folder
        dir = fs::temp_directory_path() / ("tovrik_levels_" + test + "_" + std::to_string(::getpid()));
        // A run that was killed may have left a folder with the same test name and process number;
        // its files would upset the tests that count entries.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces any file of that name and returns its full path, ready to be used as an argument.
    // Binary mode keeps carriage returns and control bytes as given. The stream is a temporary, so
    // the file is flushed and closed before the path is returned.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    // Nothing ever opens the writing end, so a plain blocking open for reading would hang the test
    // instead of failing it. The tool has to see what kind of file this is first.
    std::string fifo() {
        const auto p = dir / "fifo";
        ::mkfifo(p.c_str(), 0600);
        return p.string();
    }
    // Sparse: 17 MB long and nothing on the disk.
    std::string huge() {
        const auto p = dir / "huge.txt";
        // Seeking past the end and writing one byte sets the length: 17 * 1048576 + 1 = 17825793
        // bytes, just over the 16 MB the import accepts.
        std::ofstream(p, std::ios::binary).seekp(17 << 20).put('\n');
        return p.string();
    }
    // Reads bytes unchanged, so a comparison also catches a file that was cut short. A file that
    // cannot be opened reads as an empty string.
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts what lies directly in the folder, the test's own input files included, without going
    // into subfolders. A temporary file left behind by a failed write shows up as one more.
    std::size_t entries() { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
    fs::path dir;
};

// one crate, one push to the right solves it
const char* const Small = "#####\n#@$.#\n#####\n";

}  // namespace

// The text must come back byte for byte, so the place the level takes on the board must not leak
// into it: toText has to cut the margins but keep the leading spaces that belong to a row, as in
// the second level. The third is as wide as the board, 20 columns.
TEST(Notation, TextToRecordToTextKeepsTheLevel) {
    const char* levels[] = {
        Small,
        "  ####\n###  #\n#@$* #\n# .  #\n######\n",
        "####################\n#@                 #\n#$                 #\n#.                 #\n####################\n",
    };
    for (const char* text : levels) {
        SCOPED_TRACE(text);
        const auto c = notation::parseCollection(text);
        ASSERT_EQ(c.levels.size(), 1u);
        const auto g = notation::toGrid(c.levels[0]);
        ASSERT_TRUE(g.grid) << g.reason;
        const auto record = encodeRecord(*g.grid);
        EXPECT_EQ(notation::toText(decodeRecord(record)), text);
    }
}

// A dash is floor in the notation. The man, crate and goal fill the whole inside, so a Floor count
// of 0 shows that the three leading dashes were turned into something else. The walls add up to 4
// + 2 + 5 = 11.
TEST(Notation, FloorOutsideTheWallsBecomesOutside) {
    const auto c = notation::parseCollection("-####\n-#@$.#\n-#####\n");
    const auto g = notation::toGrid(c.levels.at(0));
    ASSERT_TRUE(g.grid);
    EXPECT_EQ(g.grid->count(Floor), 0);
    EXPECT_EQ(g.grid->count(Wall), 11);
}

// Run lengths and row breaks can describe far more cells than the text holds:
// what the board cannot take is counted, never stored.
TEST(Notation, OversizedTextIsMeasuredNotExpanded) {
    std::string wideLine;
    // Each "999#" stands for 999 walls, so 1000 of them make a row 999000 wide out of only 4000
    // characters.
    for (int k = 0; k < 1000; ++k) wideLine += "999#";
    std::string manyRows;
    // Every bar ends a row, so 100000 of them between two walls make 100001 rows, all but the
    // first and last empty.
    for (int k = 0; k < 100000; ++k) manyRows += "|";
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {wideLine + "\n", "larger than 20 x 14 (999000 x 1)"},
        {"#" + manyRows + "#\n", "larger than 20 x 14 (1 x 100001)"},
        {std::string(41, '#') + "\n" + std::string(41, ' ') + "#\n", "larger than 20 x 14 (42 x 2)"},
        {"21#   30-\n", "larger than 20 x 14 (21 x 1)"},  // trailing floor is no part of the width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto collection = notation::parseCollection(c.text);
        // Size is no parse error: the level is still listed, and the refusal comes from toGrid.
        // That lets an import skip one oversized level and go on with the next.
        ASSERT_FALSE(collection.error);
        ASSERT_EQ(collection.levels.size(), 1u);
        const auto& level = collection.levels[0];
        // The kept rows are bounded by the notation's own limits, while the reason below still
        // reports the full measured size.
        EXPECT_LE(level.rows.size(), static_cast<std::size_t>(notation::MaxTextRows));
        for (const auto& row : level.rows) EXPECT_LE(row.size(), static_cast<std::size_t>(notation::MaxTextCols));
        EXPECT_EQ(notation::toGrid(level).reason, c.reason);
    }
}

TEST(Notation, MoreLevelsThanALevelFileHoldsAreRefused) {
    std::string text;
    for (int k = 0; k <= notation::MaxTextLevels; ++k) text += "#\n\n";
    const auto c = notation::parseCollection(text);
    ASSERT_TRUE(c.error);
    EXPECT_EQ(c.error->line, 2 * notation::MaxTextLevels + 1);
    // The levels read before the limit was hit stay in the result next to the error, so a caller
    // has to look at the error and not only at the list.
    EXPECT_EQ(c.levels.size(), static_cast<std::size_t>(notation::MaxTextLevels));
}

// A row with nothing on it inside a level would be a blank line, which ends
// the level: imported again it would give two broken levels.
TEST(Notation, AnEmptyRowInsideALevelIsWrittenAsADash) {
    // The rows are set 3 columns and 2 rows into the board, so toText must also cut the margin.
    // The empty string writes no cell and leaves its row as the Grid began. Any character other
    // than '#', '@' and '$' becomes a goal here, so a space in these rows would too.
    Grid g;
    const char* rows[] = {"#####", "#@$.#", "#####", "", "###"};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; rows[r][c]; ++c) g.at(c + 3, r + 2) = rows[r][c] == '#' ? Wall : rows[r][c] == '@' ? ManStart
                                                               : rows[r][c] == '$' ? Crate : Goal;
    const std::string text = notation::toText(g);
    EXPECT_EQ(text, "#####\n#@$.#\n#####\n-\n###\n");
    const auto again = notation::parseCollection(text);
    ASSERT_EQ(again.levels.size(), 1u);
    const auto back = notation::toGrid(again.levels[0]);
    ASSERT_TRUE(back.grid) << back.reason;
    // The dash is read as floor, lies outside the walls and is written as a dash again, so a
    // second round trip changes nothing.
    EXPECT_EQ(notation::toText(*back.grid), text);
}

TEST(Notation, TheBoardsEdgeServesAsTheWallOnlyWhereTheRingDoesNotFit) {
    const std::string floor20(20, ' '), floor19(19, ' ');
    // The man's row and the twelve below it are 13 rows of floor. With the top and bottom wall
    // that makes 15, one more than the board's 14, so one wall row has to give way to the edge.
    const std::string tall = "#####\n#@$.#\n" + [] {
        std::string rows;
        for (int i = 0; i < 12; ++i) rows += "#   #\n";
        return rows;
    }() + "#####\n";  // 16 rows, 14 of them inside
    // Widths worked out: "@$." and 17 spaces are 20 columns of floor, which fill the board, so
    // both side walls go. With 19 columns one wall still fits. With 21 the floor itself is too
    // wide, and no dropped wall can help. In the third case the level is only 5 wide, so its ring
    // fits and the edge is not needed.
    const struct {
        std::string text;
        bool taken, edge;
    } cases[] = {
        {"22#\n#@$." + floor20.substr(3) + "#\n22#\n", true, true},       // both side walls go
        {"21#\n#@$." + floor19.substr(3) + "#\n21#\n", true, true},       // one of them goes
        {"#####   ##################\n#@$.#\n#####\n", true, false},      // only loose wall beyond 20 columns
        {tall, true, true},
        {"23#\n#@$." + floor20.substr(3) + " #\n23#\n", false, false},   // 21 columns of floor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto g = notation::toGrid(notation::parseCollection(c.text).levels.at(0));
        ASSERT_EQ(g.grid.has_value(), c.taken) << g.reason;
        EXPECT_EQ(g.edgeAsWall, c.edge);
        if (c.taken) {
            // The crate stands next to the man at the left side, so it would be lost or moved off
            // if the wrong columns were cut.
            EXPECT_EQ(g.grid->count(Crate), 1);
        } else {
            // Only the last case is refused, so its reason is written out here. The size counts
            // the walls: 21 columns of floor and two side walls make 23.
            EXPECT_EQ(g.reason, "larger than 20 x 14 (23 x 3)");
        }
    }
}

// One collection holds every case, because levels are numbered by their place in the file, refused
// ones included: the level after a refusal must keep its own number in names and messages.
TEST_F(ToolTest, ImportNamesLevelsByTitleReadsCommentBlocksAndKeepsGoingPastRefusals) {
    const std::string collection =
        "; a collection with everything in it\n"
        ":: made for the test\n"
        "Title: run lengths\n"  // before its level
        "5#|#@$.#|5#\n"
        "\n"
        "-#####\n"
        "-#@$.#\n"
        "-#####\n"
        "Title: dashes outside\n"  // after its level
        "\n"
        "Comment:\n"
        "#### rows of the comment that look like walls\n"
        "@ and a man\n"
        "Comment-End:\n"
        "#####\n#@$.#\n#####\n"
        "Title: ../../up\n"
        "\n"
        "#####\n#+$ #\n#####\n"
        "Title: on its goal\n"
        "\n"
        "#####\n#@$.#\n#x  #\n#####\n"
        "\n"
        "24#\n#@$.                  #\n24#\n"
        "\n"
        "22#\n#@$.                #\n22#\n"
        "\n"
        "#####\n#@ $.#\n######\n"
        "Title: run lengths\n"
        "\n"
        "#####\n#@$.#\n#####\n"
        "Title: .\n"
        "\n"
        "######\n#@$$.#\n######\n";
    const std::string file = write("mine.txt", collection);
    const ToolRun r = tool({"import", file, "--dir", dir.string()});
    EXPECT_EQ(r.status, 1);  // some refused, the rest written
    struct Expected {
        int k;
        const char* name;    // the file written, or nullptr
        const char* reason;  // why it was refused
    };
    // A slash in a title becomes a dash, so "../../up" gives "..-..-up" behind "other.". The
    // second "run lengths" gets its level number added, since the name is already taken in this
    // run. Level 7 has no title and level 9 only a dot, so both fall back to the file's name and
    // their place, "mine 7" and "mine 9".
    const Expected table[] = {
        {1, "other.run lengths", nullptr},
        {2, "other.dashes outside", nullptr},
        {3, "other...-..-up", nullptr},
        {4, nullptr, "man on a goal"},
        {5, nullptr, "line 27, column 2: unexpected character 'x'"},
        {6, nullptr, "larger than 20 x 14 (24 x 3)"},
        {7, "other.mine 7", nullptr},
        {8, "other.run lengths (8)", nullptr},
        {9, "other.mine 9", nullptr},
        {10, nullptr, "unbalanced"},
    };
    int written = 0;
    for (const auto& e : table) {
        SCOPED_TRACE(e.k);
        if (e.name) {
            ++written;
            // Reading the file back and finding one man shows that a whole level record was
            // written, not just a file with the right name.
            const auto rec = readLevelRecordFile(dir / e.name);
            ASSERT_TRUE(rec);
            EXPECT_EQ(decodeRecord(*rec).count(ManStart), 1);
            EXPECT_NE(r.out.find(std::string("wrote ") + e.name), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.err.find("level " + std::to_string(e.k)), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(e.reason), std::string::npos) << r.err;
        }
    }
    // Six levels are written and mine.txt is already there, so 7 entries. A file for a refused
    // level, or a leftover temporary one, would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), written + 1);
    EXPECT_NE(r.err.find("level 4 \"on its goal\" (line 20): skipped: man on a goal"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("wrote other.mine 7 (the board's edge serves as its outer wall)\n"), std::string::npos);

    // the edge stops the man and the crate as a wall would
    const std::string edge = (dir / "other.mine 7").string();
    // The man starts in the board's first column, where the level's left wall was dropped: a step
    // to the left must be refused and not counted.
    EXPECT_NE(tool({"play", edge, "l"}).out.find("steps: 0\n"), std::string::npos);
    EXPECT_NE(tool({"play", edge, "r"}).out.find("solved: yes\n"), std::string::npos);

    // nothing is overwritten without --force
    const ToolRun again = tool({"import", file, "--dir", dir.string()});
    EXPECT_NE(again.err.find("other.run lengths exists, not overwritten"), std::string::npos);
    // A result of 0 means the output begins with this line, so the first level was replaced and
    // nothing was printed ahead of it.
    EXPECT_EQ(tool({"import", file, "--dir", dir.string(), "--force"}).out.find("wrote other.run lengths\n"), 0u);
    // --prefix goes in front of titles and places alike
    const ToolRun prefixed = tool({"import", file, "--dir", dir.string(), "--prefix", "x"});
    EXPECT_NE(prefixed.out.find("wrote other.x run lengths\n"), std::string::npos);
    EXPECT_NE(prefixed.out.find("wrote other.x 7 ("), std::string::npos);
}

TEST_F(ToolTest, BadInputIsOneClearLineAndStatusThree) {
    const std::string bad = write("bad.txt", "#####\n#@$.#\n#x  #\n#####\n");
    // The files, the pipe and the large file are all made while this table is built, before the
    // first run. Each therefore needs a name of its own, or a later entry would replace an earlier
    // one's text.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"export", bad}, "level 1 cannot be a game level: line 3, column 2: unexpected character 'x'"},
        {{"import", write("notes.txt", "; only notes\nTitle: none\n")}, "no levels in"},
        {{"export", (dir / "missing").string()}, "no such file"},
        {{"solve", bad, "--fast"}, "unknown option --fast"},
        {{"play", write("s.txt", Small), "uxz"}, "bad move 'x' at position 2"},
        {{"export", write("s2.txt", Small), "-n", "2"}, "has 1 levels, not 2"},
        {{"frobnicate"}, "unknown command"},
        {{"\x1b[2J"}, "unknown command '\\x1b[2J'"},
        {{"solve", bad, "--\x1b]0;x\x07"}, "unknown option --\\x1b]0;x\\x07"},
        {{"export", (dir / "gone\x1b[2J").string()}, "no such file: "},
        {{"export", write("esc.txt", "#####\n#@\x1b.#\n#####\n")}, "unexpected character '\\x1b'"},
        {{"solve", write("s3.txt", Small), "--memory", "1e300"}, "--memory must be a number above 0 and at most"},
        {{"solve", write("s4.txt", Small), "--memory", "nan"}, "--memory must be"},
        {{"solve", write("s6.txt", Small), "--improve-positions", "0"}, "--improve-positions must be a number above 0"},
        {{"check", write("s5.txt", Small), "--time", "inf"}, "--time must be"},
        {{"export", dir.string()}, "not a regular file"},
        {{"export", fifo()}, "not a regular file"},
        {{"import", huge()}, "is larger than 16 MB, refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun r = tool(c.args);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one line: the tool must stop at the first fault and add no usage text. For
        // "solve" with an unknown option, this also means the bad level in the file is not
        // reported as well.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        // Names and characters taken from the input are echoed in the messages. An escape byte has
        // to appear as the four characters \x1b, or it could steer the terminal.
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    }
}

TEST_F(ToolTest, PlayPrintsTheOutcomeOfTheMoves) {
    const std::string file = write("s.txt", Small);
    struct Case {
        const char* moves;
        const char* steps;
        const char* history;
        const char* solved;
        const char* man;
    };
    // the level lands at columns 7..11, rows 5..7 of the board
    const Case cases[] = {
        {"", "steps: 0", "moves: ", "solved: no", "man: 8 6"},
        {"r", "steps: 1", "moves: 9", "solved: yes", "man: 9 6"},
        {"9", "steps: 1", "moves: 9", "solved: yes", "man: 9 6"},
        {"urrd", "steps: 1", "moves: 9", "solved: yes", "man: 9 6"},  // walls refuse, the crate stops at the wall
        {"RL", "steps: 2", "moves: 97", "solved: yes", "man: 8 6"},  // the crate stays on its goal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves);
        const ToolRun r = tool({"play", file, c.moves});
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream lines(r.out);
        std::string steps, moves, solved, man, board;
        // The order of the lines is part of what is tested. A missing line leaves its string
        // empty, and the comparison then fails.
        std::getline(lines, steps), std::getline(lines, moves), std::getline(lines, solved), std::getline(lines, man),
            std::getline(lines, board);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(moves, c.history);
        EXPECT_EQ(solved, c.solved);
        EXPECT_EQ(man, c.man);
        EXPECT_EQ(board, "board:");
    }
    const ToolRun r = tool({"play", file, "r"});
    // After the push, columns 8 and 9 are both plain floor (2) and column 10 is a crate on its
    // goal (5). The man stands at column 9 but is not drawn; only the "man:" line tells where he
    // is.
    EXPECT_NE(r.out.find("\n00000001111100000000\n00000001225100000000\n00000001111100000000\n"), std::string::npos) << r.out;
}

TEST_F(ToolTest, SolveWritesTheGamesSolutionFileAndSetsTheStatus) {
    const std::string small = write("s.txt", Small);
    const ToolRun solved = tool({"solve", small, "--optimal", "-o", (dir / "othersol.s").string()});
    EXPECT_EQ(solved.status, 0);
    EXPECT_EQ(solved.out, "solution: 9\nlurd: R\nmoves: 1\npushes: 1\n");
    EXPECT_EQ(readSolutionFile(dir / "othersol.s"), "9");
    // the pass has nothing to shorten here, and says what it started from
    const ToolRun improved = tool({"solve", small, "--improve"});
    EXPECT_EQ(improved.status, 0);
    EXPECT_EQ(improved.out, "solution: 9\nlurd: R\nmoves: 1\npushes: 1\nfound: moves 1, pushes 1\n");

    // The crate sits in the top right corner, with wall above and to the right. Pushing it left or
    // down would need the man inside a wall, so it can never reach the goal and the search can
    // prove it.
    const ToolRun stuck = tool({"solve", write("c.txt", "#####\n#@ $#\n#.  #\n#####\n")});
    EXPECT_EQ(stuck.status, 1);
    EXPECT_EQ(stuck.out, "unsolvable\n");

    // a level of 24 crates is far beyond a megabyte or a hundredth of a second
    const std::string big = std::string(TOVRIK_SOURCE_DIR) + "/bench/data/big.tvk";
    // Each limit is tried alone, so the message must name the one that stopped the search. Status
    // 2 keeps "not known" apart from the proven "unsolvable", which is status 1.
    for (const auto& [option, value, limit] : {std::tuple{"--memory", "1", "memory"}, std::tuple{"--time", "0.01", "time"}}) {
        const ToolRun r = tool({"solve", big, "-n", "5", "--optimal", option, value});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, std::string("unknown: the ") + limit + " limit stopped the search\n");
    }

    // The added newline makes the blank line that separates the two levels. One unsolvable level
    // is enough for status 1, yet both are still reported.
    const ToolRun check = tool({"check", write("two.txt", std::string(Small) + "\n#####\n#@ $#\n#.  #\n#####\n")});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out,
              "level 1: crates 1, goals 1, man once, solvable yes\n"
              "level 2: crates 1, goals 1, man once, solvable no\n");
}

TEST_F(ToolTest, PackThenExportGivesTheLevelsBack) {
    const std::string a = write("a.txt", Small);
    const std::string b = write("b.txt", "######\n#@$ .#\n######\n");
    const fs::path packed = dir / "tovrik.tvk";
    EXPECT_EQ(tool({"pack", a, b, "-o", packed.string()}).status, 0);
    // Two levels of 20 * 14 = 280 bytes, one byte for each cell, with no header or separator.
    EXPECT_EQ(fs::file_size(packed), 560u);
    // This pack holds one level only. That the export below still finds level 2 shows the refused
    // run left the old file alone.
    EXPECT_EQ(tool({"pack", a, "-o", packed.string()}).status, 3);  // kept without --force
    EXPECT_EQ(tool({"export", packed.string(), "-n", "2"}).out, "######\n#@$ .#\n######\n");
}

TEST(Tool, EveryCommandHasHelp) {
    for (const char* cmd : {"import", "export", "pack", "play", "solve", "check"}) {
        const ToolRun r = tool({cmd, "--help"});
        EXPECT_EQ(r.status, 0);
        // Searching backwards from position 0 can only match at the very start, so the usage line
        // has to come first.
        EXPECT_EQ(r.out.rfind(std::string("usage: tovrik-levels ") + cmd, 0), 0u) << r.out;
    }
}

// Every file the tool writes, failing at each step of the write: the old
// file stays whole, nothing else is left, and the tool says so and fails.
TEST_F(ToolTest, AFailedWriteKeepsTheOldFileAndEndsWithAMessageAndAStatus) {
    const std::string text = write("s.txt", Small);
    // Ten records' worth of bytes, 10 * 280. The content is uniform, so any partial overwrite by a
    // real level would show.
    const std::string oldLevels(2800, '2');
    // Each way of saving is tried over an existing file and, for pack and import, also to a new
    // name. The untitled level takes its name from the prefix and its place, hence "x 1" and "y
    // 1". The solve gets no --force although its file exists.
    const std::vector<std::pair<const char*, std::vector<std::string>>> saves = {
        {"pack over a level file", {"pack", text, "-o", (dir / "tovrik.tvk").string(), "--force"}},
        {"pack, new", {"pack", text, "-o", (dir / "new.tvk").string()}},
        {"import over a level", {"import", text, "--dir", dir.string(), "--prefix", "x", "--force"}},
        {"import, new", {"import", text, "--dir", dir.string(), "--prefix", "y"}},
        {"solve -o", {"solve", text, "-o", (dir / "othersol.x 1").string()}},
    };
    for (const auto& [what, args] : saves) {
        for (const FileStep step : {FileStep::Open, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(static_cast<int>(step)));
            // The three old files are written anew for every step, so damage done by one failure
            // cannot hide or cause the next. They go in before the count is taken: with s.txt that
            // makes 4 entries.
            write("tovrik.tvk", oldLevels);
            write("other.x 1", oldLevels.substr(0, 280));
            write("othersol.x 1", "0");
            const std::size_t before = entries();
            // A fresh fake for each run, set to fail at one step only; the steps before it really
            // happen in the folder, so a temporary file may exist that the tool then has to
            // remove.
            FaultyGameDir files;
            files.failAt = step;
            files.failWith = ENOSPC;
            const ToolRun r = tool(args, files);
            EXPECT_NE(r.status, 0);
            EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
            // The success message must wait until the last step, the rename, has worked.
            EXPECT_EQ(r.out.find("packed"), std::string::npos);
            EXPECT_EQ(entries(), before);
            EXPECT_EQ(read(dir / "tovrik.tvk"), oldLevels);
            EXPECT_EQ(read(dir / "other.x 1"), oldLevels.substr(0, 280));
            EXPECT_EQ(read(dir / "othersol.x 1"), "0");
        }
    }
}

TEST_F(ToolTest, ImportNeverWritesThroughALinkLeadingOutOfTheFolder) {
    const fs::path outside = fs::temp_directory_path() / ("tovrik_outside_" + std::to_string(::getpid()));
    // This path lies outside the fixture's folder, so TearDown does not clear it. A leftover would
    // make the final check fail.
    fs::remove(outside);
    const std::string text = write("s.txt", Small);
    // The link points to nothing. A check that follows links would find the name free, and opening
    // it for writing would then create the file outside the folder.
    fs::create_symlink(outside, dir / "other.s 1");
    const ToolRun kept = tool({"import", text, "--dir", dir.string(), "--prefix", "s"});
    EXPECT_NE(kept.err.find("exists, not overwritten"), std::string::npos) << kept.err;
    const ToolRun forced = tool({"import", text, "--dir", dir.string(), "--prefix", "s", "--force"});
    EXPECT_NE(forced.status, 0);
    EXPECT_NE(forced.err.find("not a regular file inside the folder"), std::string::npos) << forced.err;
    EXPECT_FALSE(fs::exists(outside));
    // The link itself must stay too: --force replaces levels, and this is not one.
    EXPECT_TRUE(fs::is_symlink(dir / "other.s 1"));
}

// Text as people keep it: a byte-order mark, any line endings, names that are
// no file name, a prefix that climbs: every level is found, and every name
// written is a plain name inside --dir that prints safely.
TEST_F(ToolTest, ImportReadsTextAsPeopleKeepItAndNamesStayInsideTheFolder) {
    // The target folder sits one level inside the test's own, so a name that climbs out lands
    // where the checks at the end can see it.
    const fs::path gd = dir / "gd";
    // This folder makes the climbing path walkable: taken as it stands, "other.sub/../../names/x
    // 1" would lead to "names" beside the target folder.
    fs::create_directories(gd / "other.sub");
    const struct {
        const char* what;
        std::string file;  // its name in dir
        std::string text;
        std::vector<std::string> options;
        std::vector<std::string> written;  // in gd
    } cases[] = {
        {"byte-order mark", "bom.txt", "\xEF\xBB\xBFTitle: bom\n\n#####\n#@$.#\n#####\n", {}, {"other.bom"}},
        {"CRLF", "crlf.txt", "Title: a\r\n\r\n#####\r\n#@$.#\r\n#####\r\n\r\n######\r\n#@$ .#\r\n######\r\n", {},
         {"other.a", "other.crlf 2"}},
        {"CR only", "cr.txt", "Title: a\r\r#####\r#@$.#\r#####\r\r######\r#@$ .#\r######\r", {}, {"other.a", "other.cr 2"}},
        {"mixed", "mixed.txt", "#####\r\n#@$.#\r#####\n\r\n######\n#@$ .#\r######", {}, {"other.mixed 1", "other.mixed 2"}},
        {"control bytes in the file's name", "e\x1b[31mvil\tx\n\xff.txt", Small, {}, {"other.e [31mvil x 1"}},
        {"a prefix that climbs", "one.txt", Small, {"--prefix", "sub/../../names/x"}, {"other.sub-..-..-names-x 1"}},
        {"a prefix of dots", "one.txt", Small, {"--prefix", ".."}, {"other.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases write the same name, such as "other.a", and none passes --force, so what
        // the last case wrote has to go first.
        for (const auto& e : fs::directory_iterator(gd))
            if (e.path().filename() != "other.sub") fs::remove(e.path());
        std::vector<std::string> args{"import", write(c.file, c.text), "--dir", gd.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun r = tool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(gd)) names.insert(e.path().filename().string());
        names.erase("other.sub");
        // Comparing whole sets catches a missing file as well as an extra one. The folder made by
        // the test is taken out of the set before.
        EXPECT_EQ(names, std::set<std::string>(c.written.begin(), c.written.end()));
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
        EXPECT_TRUE(fs::is_empty(gd / "other.sub"));
    }
    EXPECT_FALSE(fs::exists(dir / "names"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "names"));

    // a title that would steer the terminal is shown as bytes in a refusal
    const ToolRun r = tool({"import", write("t.txt", "Title: a\x1b]0;pwn\x07\n\n#####\n#@@.#\n#$  #\n#####\n"),
                            "--dir", gd.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("level 1 \"a\\x1b]0;pwn\\x07\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    const ToolRun checked = tool({"check", write("esc.txt", "#####\n#@\x1b.#\n#####\n")});
    // The check command reports a bad level in its normal output, not in the error stream, so the
    // escaping has to hold there too.
    EXPECT_NE(checked.out.find("unexpected character '\\x1b'"), std::string::npos) << checked.out;
    EXPECT_EQ(checked.out.find('\x1b'), std::string::npos);
}

TEST(Notation, AFloodOfBlankLinesHoldsOnlyTheLevels) {
    // The blank lines are made of both kinds of line end, about four million each, so neither kind
    // may be stored or turned into empty levels.
    const std::string flood = std::string(Small) + std::string(4 << 20, '\n') + Small + std::string(4 << 20, '\r');
    const auto c = notation::parseCollection(flood);
    ASSERT_EQ(c.levels.size(), 2u);
    EXPECT_EQ(c.levels[1].line, 3 + (4 << 20) + 1);
}

// A pipe the shell hands over, standard input as "-", and "--" before a file
// whose name begins with '-'.
TEST_F(ToolTest, ReadsAPipeStandardInputAndNamesAfterDoubleDash) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The 18 bytes fit into the pipe's buffer, so writing them before anyone reads does not block.
    ASSERT_EQ(::write(ends[1], Small, std::strlen(Small)), static_cast<ssize_t>(std::strlen(Small)));
    ::close(ends[1]);
    // The writing end must be closed by now, or the tool would wait for an end of file that never
    // comes. A pipe reached this way is read, while a named one in a folder is refused.
    EXPECT_EQ(tool({"export", "/dev/fd/" + std::to_string(ends[0])}).out, Small);
    ::close(ends[0]);

    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], Small, std::strlen(Small)), static_cast<ssize_t>(std::strlen(Small)));
    ::close(ends[1]);
    // Descriptor 0 belongs to the whole test process. It is saved here and put back right after
    // the run, before anything is checked, so later tests find their own standard input.
    const int stdinWas = ::dup(0);
    ::dup2(ends[0], 0);
    ::close(ends[0]);
    const ToolRun fromStdin = tool({"import", "-", "--dir", dir.string()});
    ::dup2(stdinWas, 0);
    ::close(stdinWas);
    // Standard input has no file name, so the untitled level is named after "stdin" and its place.
    EXPECT_EQ(fromStdin.out, "wrote other.stdin 1\n") << fromStdin.err;

    write("-dash.txt", Small);
    const fs::path was = fs::current_path();
    // The argument has to begin with the dash itself, so the file is named relative to the working
    // folder. That folder is shared by the process and is set back before the checks and before
    // TearDown deletes it.
    fs::current_path(dir);
    const ToolRun asOption = tool({"export", "-dash.txt"});
    const ToolRun afterDashes = tool({"export", "--", "-dash.txt"});
    fs::current_path(was);
    EXPECT_EQ(asOption.status, 3);
    EXPECT_NE(asOption.err.find("unknown option -dash.txt"), std::string::npos) << asOption.err;
    EXPECT_EQ(afterDashes.out, Small) << afterDashes.err;
}

// A collection of slow, quick and unsolvable levels: the quick ones finish
// first, the lines still come in level order, the same at any --jobs.
TEST_F(ToolTest, JobsPrintInLevelOrder) {
    const std::string big = std::string(TOVRIK_SOURCE_DIR) + "/bench/data/big.tvk";
    const std::string slow = tool({"export", big, "-n", "5"}).out;
    const char* const stuck = "#####\n#@ $#\n#.  #\n#####\n";
    // The exported text already ends its last row, so each added newline is the blank line between
    // two levels. The slow level stands first and last, so a tool printing in order of completion
    // would put level 2 or 3 ahead of level 1.
    const std::string file = write("mix.txt", slow + "\n" + Small + "\n" + stuck + "\n" + Small + "\n" + slow);
    const ToolRun one = tool({"check", file, "--jobs", "1"});
    const ToolRun four = tool({"check", file, "--jobs", "4"});
    EXPECT_EQ(four.status, 1);
    // The run with one job is the reference: the whole output must match, not just the order of
    // the numbers.
    EXPECT_EQ(four.out, one.out);
    EXPECT_NE(four.out.find("\nlevel 3: crates 1, goals 1, man once, solvable no\nlevel 4: "), std::string::npos);

    const ToolRun solved = tool({"solve", file, "--jobs", "3"});
    EXPECT_EQ(solved.status, 1);
    std::istringstream lines(solved.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 5u) << solved.out;
    EXPECT_EQ(got[0].rfind("level 1: solution ", 0), 0u);
    EXPECT_EQ(got[1], "level 2: solution 9, lurd R, moves 1, pushes 1");
    EXPECT_EQ(got[2], "level 3: unsolvable");
    EXPECT_EQ(got[3], "level 4: solution 9, lurd R, moves 1, pushes 1");
    // Position 7 is just past "level 1", so everything from the colon on must be equal. Levels 1
    // and 5 are the same, and each must get the same solution whichever job takes it.
    EXPECT_EQ(got[4], "level 5" + got[0].substr(7));
    // One output file cannot hold the solutions of five levels, so -o with several levels is
    // refused unless one is picked.
    EXPECT_NE(tool({"solve", file, "-o", (dir / "x").string()}).err.find("give -n N"), std::string::npos);
    for (const char* jobs : {"0", "1025", "x"})
        EXPECT_NE(tool({"check", file, "--jobs", jobs}).err.find("--jobs must be a whole number from 1"), std::string::npos);
}

// The lurd line replays to the same end as the digits, a capital for each push;
// and a solution found is printed even when -o cannot be written.
TEST_F(ToolTest, TheLurdSolutionReplaysToTheSameResult) {
    const std::string levels = std::string(TOVRIK_SOURCE_DIR) + "/assets/data/tovrik.tvk";
    for (const char* n : {"12", "40"}) {
        SCOPED_TRACE(n);
        const ToolRun r = tool({"solve", levels, "-n", n});
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream lines(r.out);
        std::string digits, lurd, moves, pushes;
        std::getline(lines, digits), std::getline(lines, lurd), std::getline(lines, moves), std::getline(lines, pushes);
        // The labels are cut off, because the bare moves are passed to the play command next.
        digits.erase(0, std::strlen("solution: "));
        lurd.erase(0, std::strlen("lurd: "));
        const auto capitals = std::count_if(lurd.begin(), lurd.end(), [](char c) { return std::isupper(c); });
        EXPECT_EQ("pushes: " + std::to_string(capitals), pushes);
        // Both notations use one character for each move, so the lengths must agree.
        EXPECT_EQ(lurd.size(), digits.size());
        const ToolRun byDigits = tool({"play", levels, "-n", n, digits});
        const ToolRun byLurd = tool({"play", levels, "-n", n, lurd});
        EXPECT_NE(byLurd.out.find("solved: yes\n"), std::string::npos);
        // Play prints its history as digits for either input, so the two outputs can be compared
        // whole: steps, moves, man and board.
        EXPECT_EQ(byLurd.out, byDigits.out);
    }
    const ToolRun unwritten = tool({"solve", write("s.txt", Small), "-o", (dir / "no" / "othersol.s").string()});
    EXPECT_EQ(unwritten.status, 3);
    // The solution comes out before the file is tried, so a failed save does not throw away the
    // result of the search.
    EXPECT_EQ(unwritten.out.rfind("solution: 9\nlurd: R\n", 0), 0u);
    EXPECT_NE(unwritten.err.find("cannot write"), std::string::npos);
}

// A lookup the folder refuses (too long a name; a folder without search
// permission, which root would pass, so failed through the fake) leaves no
// name in use: the message gives the real reason, never "exists".
TEST_F(ToolTest, ARefusedLookupSaysWhyAndNotThatTheNameExists) {
    const std::string text = write("s.txt", Small);
    // A name of 300 characters is longer than the 255 that common file systems allow, so even
    // looking it up fails with an error that is not "no such file".
    const ToolRun packed = tool({"pack", text, "-o", (dir / std::string(300, 'n')).string()});
    EXPECT_EQ(packed.status, 3);
    EXPECT_NE(packed.err.find("File name too long"), std::string::npos) << packed.err;
    // a --dir that cannot be a folder, each with its own reason
    const struct {
        std::string dir;
        const char* message;
    } dirs[] = {
        {(dir / std::string(300, 'd')).string(), "cannot use the directory"},
        {text, "not a directory: "},
        {text + "/sub", "Not a directory"},
        {(dir / "missing").string(), "no such directory: "},
    };
    for (const auto& d : dirs) {
        SCOPED_TRACE(d.message);
        const ToolRun r = tool({"import", text, "--dir", d.dir});
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(d.message), std::string::npos) << r.err;
    }

    FaultyGameDir noSearch;
    // The fault hits the lookup, before any file is opened. An error there must be treated neither
    // as a free name nor as a taken one.
    noSearch.failAt = FileStep::Find;
    noSearch.failWith = EACCES;
    for (const auto& args : {std::vector<std::string>{"import", text, "--dir", dir.string()},
                             std::vector<std::string>{"pack", text, "-o", (dir / "new.tvk").string()}}) {
        SCOPED_TRACE(args[0]);
        const ToolRun r = tool(args, noSearch);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("exists"), std::string::npos) << r.err;
    }
    // Only s.txt is left, so none of the refused runs wrote a level or left a temporary file.
    EXPECT_EQ(entries(), 1u);
}

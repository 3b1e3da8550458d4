// The text notation: what the importer keeps stays within its bounds, and a
// level it accepts, exported and imported again, is the same level; an
// exported board of any record is one level of board lines.

#include <algorithm>
#include <string>
#include <vector>

#include "model/level_record.h"
#include "fuzz_check.h"
#include "tools/levels/notation.h"

using namespace tovrik;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        FUZZ_CHECK(end != std::string::npos);  // every exported line is ended
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The exported text of a grid has no blank line, and is one level, row for row.
void checkExport(const Grid& g) {
    const std::string text = notation::toText(g);
    const std::vector<std::string> lines = linesOf(text);
    const bool empty = g.count(Outside) == BoardCells;
    FUZZ_CHECK(lines.empty() == empty);
    for (const auto& line : lines) {
        FUZZ_CHECK(!line.empty() && line.back() != ' ');
        FUZZ_CHECK(line.find_first_not_of(" #.$*@-") == std::string::npos);
    }
    const auto again = notation::parseCollection(text);
    FUZZ_CHECK(!again.error);
    // a level begins with a row that holds a wall; the rows before it are notes
    std::size_t start = 0;
    while (start < lines.size() && lines[start].find('#') == std::string::npos) ++start;
    FUZZ_CHECK(again.levels.size() == (start < lines.size() ? 1u : 0u));
    if (start == lines.size()) return;
    const auto& rows = again.levels[0].rows;
    FUZZ_CHECK(rows.size() == lines.size() - start);
    for (std::size_t r = 0; r < rows.size(); ++r)
        FUZZ_CHECK(rows[r] == (lines[start + r] == "-" ? "" : lines[start + r]));
}

void checkCollection(const std::string& text) {
    const auto c = notation::parseCollection(text);
    const auto lineCount = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(c.levels.size() <= static_cast<std::size_t>(notation::MaxTextLevels));
    if (c.error) FUZZ_CHECK(c.error->line >= 1 && c.error->line <= lineCount && c.error->column >= 1);
    int lastLine = 0;
    for (const auto& level : c.levels) {
        FUZZ_CHECK(level.line > lastLine && level.line <= lineCount);
        lastLine = level.line;
        FUZZ_CHECK(!level.rows.empty() && level.rows.size() <= static_cast<std::size_t>(notation::MaxTextRows));
        for (const auto& row : level.rows) {
            FUZZ_CHECK(row.size() <= static_cast<std::size_t>(notation::MaxTextCols));
            FUZZ_CHECK(row.find_first_not_of(" #.$*@+") == std::string::npos);
            FUZZ_CHECK(row.empty() || row.back() != ' ');
        }
        const auto conv = notation::toGrid(level);
        FUZZ_CHECK(conv.grid.has_value() == conv.reason.empty());
        if (!conv.grid) continue;
        const Grid& g = *conv.grid;
        // a game level: one man, as many goals as crates and at least one crate
        FUZZ_CHECK(g.count(ManStart) == 1);
        const int crates = g.count(Crate) + g.count(CrateOnGoal), goals = g.count(Goal) + g.count(CrateOnGoal);
        FUZZ_CHECK(crates > 0 && crates == goals);
        checkExport(g);
        // exported and imported again: the same level, set where the importer sets it
        const std::string once = notation::toText(g);
        const auto back = notation::parseCollection(once);
        FUZZ_CHECK(back.levels.size() == 1 && !back.error);
        const auto again = notation::toGrid(back.levels[0]);
        FUZZ_CHECK(again.grid.has_value());
        FUZZ_CHECK(notation::toText(*again.grid) == once);
        for (std::int16_t code : {Wall, Floor, Goal, Crate, CrateOnGoal, ManStart})
            FUZZ_CHECK(again.grid->count(code) == g.count(code));
        // and through a level record, as the importer writes it
        FUZZ_CHECK(decodeRecord(encodeRecord(g)) == g);
    }
}

}  // namespace

// A first byte of 'R' reads the rest as a level record to export; anything
// else is a text collection.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == 'R') {
        LevelRecord r = blankRecord();
        std::copy_n(reinterpret_cast<const char*>(data) + 1, std::min<std::size_t>(size - 1, RecordSize), r.begin());
        checkExport(decodeRecord(r));
        return 0;
    }
    checkCollection(std::string(fuzzBytes(data, size)));
    return 0;
}

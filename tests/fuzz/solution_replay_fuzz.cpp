// A solution file and its replay: the game loads any bytes as the solution of
// an other level, refuses one longer than a 16-bit position can name without
// touching the level in play, and "&Trace" then moves the man exactly as the
// step rules move him, press for press, until the level is solved.

#include <algorithm>
#include <string>

#include "model/step_rules.h"
#include "driver.h"
#include "model/level_record.h"
#include "files/replay.h"
#include "fuzz_check.h"
#include "core/messages.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

constexpr std::size_t MaxSolution = 32767;

}  // namespace

// The first 280 bytes are the level record (digits outside 0..9 read as
// outside), the rest the solution file; a first byte of 'L' repeats the
// solution past the longest one the game takes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzBytes(data, size);
    if (bytes.size() < static_cast<std::size_t>(RecordSize)) return 0;
    LevelRecord record;
    std::copy_n(bytes.begin(), RecordSize, record.begin());
    std::string moves(bytes.substr(RecordSize));
    const bool tooLong = record[0] == 'L';
    if (tooLong) {
        const std::string piece = moves.empty() ? std::string("9") : moves;
        while (moves.size() <= MaxSolution) moves += piece;
    }

    Driver d;
    d.writeFile("other.f", std::string(record.begin(), record.end()));
    d.writeFile("othersol.f", moves);
    FUZZ_CHECK(d.start());
    d.fake.dialogs.inputAnswers.push_back("f");
    FUZZ_CHECK(d.click("mnu_LoadOther"));
    FUZZ_CHECK(d.game.GameMode == Mode::PlayOther);
    // the game keeps the man where he was when the level has none; the rules need one
    const Grid layout = decodeRecord(record);
    if (layout.count(ManStart) == 0) return 0;

    const Grid before = d.game.Board;
    const auto messagesBefore = d.messageTexts().size();
    FUZZ_CHECK(d.click("mnu_LoadOtherSol"));
    if (tooLong) {
        FUZZ_CHECK(d.game.GameMode == Mode::PlayOther && d.game.Board == before);
        const auto texts = d.messageTexts();
        FUZZ_CHECK(texts.size() == messagesBefore + 1 && texts.back() == msg::SolutionTooLong);
        return 0;
    }
    FUZZ_CHECK(d.game.GameMode == Mode::Tracing);
    FUZZ_CHECK(d.game.MoveHistory == moves && d.game.TracePos == 0 && d.game.StepCount == 0);

    PlayPosition pos = setUpPosition(layout);
    std::string history = moves;  // a replayed step is added to the moves, as a played one is
    auto same = [&] {
        FUZZ_CHECK(d.game.Board == pos.board);
        FUZZ_CHECK(d.manBoardCol() == pos.manCol && d.manBoardRow() == pos.manRow);
    };
    same();
    const std::size_t presses = std::min<std::size_t>(history.size() + 8, 4096);
    for (std::size_t press = 1; press <= presses && d.game.btn_Trace.visible; ++press) {
        btn_Trace_Click(d.game);
        FUZZ_CHECK(d.game.TracePos == static_cast<std::int16_t>(press));
        if (press <= history.size()) {
            const char c = history[press - 1];
            if (directionForDigit(c)) {
                if (playMove(pos, c)) history.push_back(c);
                if (isSolved(pos.board, pos.goalCount)) {
                    FUZZ_CHECK(!d.game.btn_Trace.visible);
                    FUZZ_CHECK(d.messageTexts().back() == msg::TracingOver);
                }
            }
        }
        same();
        FUZZ_CHECK(d.game.MoveHistory == history);
        FUZZ_CHECK(d.game.StepCount == pos.stepCount);
        // crates are moved, never made or lost
        FUZZ_CHECK(d.game.Board.count(Crate) + d.game.Board.count(CrateOnGoal) ==
                   layout.count(Crate) + layout.count(CrateOnGoal));
    }
    return 0;
}

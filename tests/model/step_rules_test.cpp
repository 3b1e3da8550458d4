// The model's step rules where the game, the solver and the tools meet:
// the set-up scan, a push and its undo, and the replay of a solution.

#include <gtest/gtest.h>

#include "model/step_rules.h"

using namespace tovrik;

namespace {

// Row 1 of a walled strip: "#@$ .#" with the man at column 1.
Grid strip(std::int16_t under, std::int16_t crate, std::int16_t beyond) {
    Grid g;
    for (int c = 0; c < 6; ++c) g(c, 0) = g(c, 2) = Wall;
    g(0, 1) = g(5, 1) = Wall;
    g(1, 1) = under;
    g(2, 1) = crate;
    g(3, 1) = beyond;
    g(4, 1) = Goal;
    return g;
}

}  // namespace

TEST(StepRules, APushUndoneLeavesTheBoardAsBefore) {
    // The man's cell before the push, the crate's cell, the cell it goes to.
    for (std::int16_t crate : {Crate, CrateOnGoal}) {
        for (std::int16_t beyond : {Floor, Goal}) {
            const Grid before = strip(Floor, crate, beyond);
            Grid board = before;
            const StepOutcome out = decideStep(board, 1, 1, 1, 0);
            ASSERT_EQ(out.kind, StepKind::Push);
            applyStep(board, 1, 1, 1, 0, out);
            EXPECT_EQ(board(3, 1), beyond == Goal ? CrateOnGoal : Crate);
            undoPush(board, 2, 1, 3, 1);
            EXPECT_EQ(board, before) << "crate " << crate << " beyond " << beyond;
        }
    }
}

TEST(StepRules, AnUndoOffTheBoardChangesNothing) {
    Grid board = strip(Floor, Crate, Floor);
    const Grid before = board;
    EXPECT_THROW(undoPush(board, 2, 1, BoardCols, 1), OutOfBoard);
    EXPECT_THROW(undoPush(board, -1, 1, 3, 1), OutOfBoard);
    EXPECT_EQ(board, before);
}

TEST(StepRules, TheScanFindsTheLastManAndCountsGoalsWithOrWithoutCrates) {
    Grid g = strip(ManStart, CrateOnGoal, Floor);
    g(3, 2) = ManStart;
    const LevelScan scan = scanLevel(g);
    EXPECT_TRUE(scan.hasMan);
    EXPECT_EQ(scan.manCol, 3);
    EXPECT_EQ(scan.manRow, 2);
    EXPECT_EQ(scan.goalCount, 2);

    const PlayPosition pos = setUpPosition(g);
    EXPECT_EQ(pos.board.count(ManStart), 0) << "every man's cell is floor in play";
    EXPECT_EQ(pos.board(1, 1), Floor);
    EXPECT_EQ(pos.manCol, 3);

    EXPECT_FALSE(scanLevel(Grid{}).hasMan);
}

TEST(StepRules, SolvesOnlyWhenEveryMoveIsTakenAndTheGoalsAreFull) {
    const Grid level = strip(ManStart, Crate, Floor);
    struct Case {
        const char* moves;
        bool solved;
    } cases[] = {
        {"99", true},
        {"9", false},     // the crate is not on the goal yet
        {"999", false},   // the last push is refused by the wall
        {"9x9", false},   // not a move digit
        {"", false},
        {"997", true},    // walking away from a full goal keeps it solved
    };
    for (const Case& c : cases) EXPECT_EQ(solves(level, c.moves), c.solved) << c.moves;
}

// The improvement pass on solutions made long on purpose: it must reach the
// fewest pushes where a short search can see them, never give back more
// pushes than it was handed, always replay, and answer the same every time.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/step_rules.h"
#include "solver/solver.h"
#include "text_level.h"
#include "tools/levels/improve.h"

using namespace tovrik;
using namespace tovrik::levelgen;
using namespace tovrik::testlevels;

namespace {

int pushesOf(const Grid& layout, const std::string& moves) {
    PlayPosition pos = setUpPosition(layout);
    int pushes = 0;
    for (char c : moves) {
        const auto d = directionForDigit(c);
        pushes += decideStep(pos.board, pos.manCol, pos.manRow, d->dc, d->dr).kind == StepKind::Push;
        playMove(pos, c);
    }
    return pushes;
}

Grid layoutOf(const PlayPosition& pos) {
    Grid g = pos.board;
    g.at(pos.manCol, pos.manRow) = ManStart;
    return g;
}

// A solution that first wanders: `steps` random moves the rules allow, none
// of them a push that leaves the level unsolvable, then the exact search's
// fewest pushes from wherever the wandering left the man and the crates.
// A layout cannot hold the man on a goal, so no push leaves him on one.
std::string wanderingSolution(const Grid& layout, int steps, unsigned seed) {
    std::mt19937 rng(seed);
    PlayPosition pos = setUpPosition(layout);
    const auto onGoal = [](const PlayPosition& p) { return p.board.at(p.manCol, p.manRow) == Goal; };
    while (static_cast<int>(pos.moveHistory.size()) < steps || onGoal(pos)) {
        PlayPosition next = pos;
        if (!playMove(next, "7890"[rng() % 4])) continue;
        const bool pushed = !(next.board == pos.board);
        if (!pushed || (!onGoal(next) &&
                        solver::solve(layoutOf(next), solver::Mode::Fast).verdict == solver::Verdict::Solved))
            pos = next;
    }
    const auto rest = solver::solve(layoutOf(pos), solver::Mode::PushOptimal);
    EXPECT_EQ(rest.verdict, solver::Verdict::Solved);
    return pos.moveHistory + rest.moves;
}

const Grid Hall = level(
    "########\n"
    "#.     #\n"
    "#  $@  #\n"
    "#      #\n"
    "########\n");

// Three crates, two rooms and a door: enough room for long detours.
const Grid Rooms = level(
    "##########\n"
    "#   #    #\n"
    "# $ # .  #\n"
    "#  $   . #\n"
    "# @ # $. #\n"
    "#   #    #\n"
    "##########\n");

}  // namespace

TEST(ImprovePushes, LongSolutionsComeBackToTheFewestPushes) {
    struct Case {
        const char* what;
        const Grid& level;
        std::string moves;
    } cases[] = {
        // round the crate and back again before the three straight pushes
        {"a detour away from the goal", Hall, {D, L, L, U, R, D, R, R, U, L, L, L, D, L, U}},
        // the crate left, round it and back right: the start again
        {"a loop of pushes", Hall, {L, U, L, L, D, R, U, R, R, D, L, L, D, L, U}},
        {"wandering among three crates", Rooms, wanderingSolution(Rooms, 600, 7)},
        {"wandering longer", Rooms, wanderingSolution(Rooms, 1500, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(solves(c.level, c.moves));
        const auto fewest = solver::solve(c.level, solver::Mode::PushOptimal);
        ASSERT_EQ(fewest.verdict, solver::Verdict::Solved);
        ASSERT_GT(pushesOf(c.level, c.moves), fewest.pushes);
        const Improved better = improvePushes(c.level, c.moves);
        EXPECT_TRUE(better.solvedInput);
        EXPECT_TRUE(solves(c.level, better.moves));
        EXPECT_EQ(better.pushesAfter, fewest.pushes);
        EXPECT_EQ(pushesOf(c.level, better.moves), better.pushesAfter);
        EXPECT_EQ(better.pushesBefore, pushesOf(c.level, c.moves));
    }
}

TEST(ImprovePushes, KeepsThePushesAndShortensTheWalk) {
    // two crates a push each from their goals, the man beside the left one
    const Grid row = level(
        "##########\n"
        "#.$@   $.#\n"
        "##########\n");
    struct Case {
        const char* what;
        const Grid& level;
        std::string moves, shortest;
    } cases[] = {
        // the fewest pushes already, after a walk round a square and back
        {"a walk before the pushes", Hall, {R, R, U, L, D, L, L, L, D, L, U}, {L, L, D, L, U}},
        // the far crate first, and the walk back past the start for the near one
        {"the far crate first", row, {R, R, R, R, L, L, L, L, L}, {L, R, R, R, R, R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(solves(c.level, c.moves));
        const Improved better = improvePushes(c.level, c.moves);
        EXPECT_EQ(better.pushesAfter, better.pushesBefore);
        EXPECT_EQ(better.moves, c.shortest);
    }
}

TEST(ImprovePushes, NeverWorseAlwaysReplaysSameEveryTime) {
    struct Case {
        const char* what;
        const Grid& level;
        std::string moves;
        ImproveBudget budget;
        bool solving;
    } cases[] = {
        {"already the fewest", Hall, {L, L, D, L, U}, {}, true},
        {"no positions to spend", Rooms, wanderingSolution(Rooms, 600, 11), {.nodes = 1}, true},
        {"short stretches only", Rooms, wanderingSolution(Rooms, 1500, 5), {.longestStretch = 3}, true},
        {"few positions a stretch", Rooms, wanderingSolution(Rooms, 600, 9), {.nodesPerSearch = 50}, true},
        {"moves that do not solve", Hall, {L, L, D}, {}, false},
        {"a refused step", Hall, {U, U, U}, {}, false},
        {"not move digits", Hall, "LLDLU", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Improved better = improvePushes(c.level, c.moves, c.budget);
        EXPECT_EQ(better.solvedInput, c.solving);
        if (!c.solving) {
            EXPECT_EQ(better.moves, c.moves);
            continue;
        }
        EXPECT_TRUE(solves(c.level, better.moves));
        const int before = pushesOf(c.level, c.moves), after = pushesOf(c.level, better.moves);
        EXPECT_LE(after, before);
        if (after == before) {
            EXPECT_LE(better.moves.size(), c.moves.size());
        }
        const Improved again = improvePushes(c.level, c.moves, c.budget);
        EXPECT_EQ(again.moves, better.moves);
        EXPECT_EQ(again.nodes, better.nodes);
    }
}

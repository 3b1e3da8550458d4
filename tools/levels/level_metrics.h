#pragma once
// What a level and its solution show a player, measured the same way by the
// generator when it picks levels and by the checks on the shipped set: how
// far the solution goes beyond pushing each crate straight home, how much
// floor it leaves untouched, how the goals are grouped, whether goals mirror
// the walls, and whether two levels are the same walls or the same floor.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/grid.h"

namespace tovrik::levelgen {

// Pushes a lone crate needs from each cell to one goal, the man free to go
// anywhere; solver::NoPath where it cannot get there. One table per goal,
// goals in board order.
using PushDistances = std::vector<std::array<std::uint16_t, BoardCells>>;
PushDistances pushDistances(const Grid& layout);

// The least total of pushes that brings each of these crates to a goal of its
// own, every crate alone on the board: NoPath or more when some goal gets none.
int matchedPushes(const PushDistances& distances, const std::uint16_t* crates, int count);

// The straight-home bound of a level: its crates' matched pushes.
int straightHomeBound(const Grid& layout);

// Share of the floor (every cell the man or a crate may stand on) that
// neither the man nor a crate enters while the moves are played.
double untouchedFloorShare(const Grid& layout, const std::string& moves);
// The largest patch of such floor, in cells.
int largestUntouchedPatch(const Grid& layout, const std::string& moves);

// Goals that touch side by side form one group.
int goalGroups(const Grid& layout);
// Share of the goals that touch another goal.
double goalsTogether(const Grid& layout);

// The floor's outline mirrors about the middle of its bounding box, left to
// right or top to bottom; goalsMirror when the goals mirror about one of the
// axes the walls mirror about.
struct Mirroring {
    bool walls = false;
    bool goals = false;
};
Mirroring mirroring(const Grid& layout);

// Width and height of the box round the level's walls.
std::pair<int, int> outlineSize(const Grid& layout);

// The same walls and floor under any of the four turns and their mirrors.
bool sameWalls(const Grid& a, const Grid& b);
// The largest share of the larger floor that both cover, one laid on the
// other turned, mirrored and shifted as fits best: a small level inside a
// large hall is not a copy of it.
double sharedFloor(const Grid& a, const Grid& b);

// What a solution asks of a player beyond its length.
struct PlayFeel {
    int pushes = 0;
    int steps = 0;
    int bound = 0;          // straight-home pushes of the start
    int crateSwitches = 0;  // how often the pushing turns to another crate
    int cratesAway = 0;     // crates pushed at some time farther from every goal: out of the way first
    int beyondBound() const { return pushes - bound; }
};
PlayFeel playFeel(const Grid& layout, const std::string& moves);

// One figure for what a solution asks of a player: its pushes, three more
// for each push beyond the straight-home bound, two for each switch to
// another crate and four for each crate that must first go out of the way.
double feelScore(const PlayFeel& feel);

}  // namespace tovrik::levelgen

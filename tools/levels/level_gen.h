#pragma once
// The level generator: rooms put together from small wall templates, crates
// pulled backwards from their goals, and the pushes read back as the man's
// steps. Everything it returns has been replayed through the game's rules.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/grid.h"
#include "solver/solver.h"
#include "tools/levels/rating.h"

namespace tovrik::levelgen {

// Where the goals go: anywhere on the floor; together in one goal room, each
// goal beside another; in two goal rooms; in pockets of two goals each; or in
// a row along a wall.
enum class GoalStyle { Scattered, Room, TwoRooms, Pockets, AlongWall };

// How the room is walled: wall pieces strewn over one hall; the hall split by
// walls into rooms joined by doors; rooms joined by a corridor through a
// thick wall; or an open hall set with pillars.
enum class RoomLayout { Pieces, Doors, Corridor, Pillars };

struct RoomShape {
    int blocksWide = 3;  // the room's inside is 3 cells per block
    int blocksHigh = 2;
    int crates = 2;
    bool wholeBoard = false;    // the room may fill all 20 x 14 cells, corners and bottom row too
    bool keepAllFloor = false;  // leave floor the solution never touches as it is
    int rounds = 1;             // backward searches, each from where the last one ended
    double gapWeight = 0;       // how much a start whose pushes the lower bound underrates is preferred
    // The inside in cells when not 0: the blocks cut down to it.
    int insideWide = 0, insideHigh = 0;
    GoalStyle goals = GoalStyle::Scattered;
    bool mirrored = false;  // the walls the same on the left and the right
    bool allCratesOff = false;  // every crate starts off the goals, so every one is pushed
    // the start is the deepest of the positions with every crate off its
    // goal, rather than of all positions
    bool deepestAllOff = false;
    RoomLayout layout = RoomLayout::Pieces;
    // in a mirrored room, the goals mirror about the same middle; otherwise
    // they go where the goal style puts them, which breaks the mirror
    bool mirroredGoals = false;
    // a start is taken only when its fewest pushes exceed the straight-home
    // bound by this share of that bound at least: something to find
    double minBeyond = 0;
    // the crates pulled away from their goals one at a time, each along a
    // whole path to far floor, then in each further round a third of them
    // pulled again into the cells the others passed through most (doors,
    // corridors), instead of the search over every pull of every crate: what
    // reaches the far rooms of a large level. The solution is not the fewest
    bool longPulls = false;
};

struct GeneratedLevel {
    Grid layout;           // as stored in the level file, man as 6
    std::string moves;     // a solution in move digits
    int crates = 0;
    int pushes = 0;        // pushes of that solution
    int crateChanges = 0;  // how often the pushing moves to another crate
    int floorCells = 0;
    std::uint64_t searchStates = 0;  // states the backward search met
    int boundGap = 0;      // pushes beyond the least the crates' distances from the goals allow
    bool fewest = false;   // pushes are the fewest: the backward search ran in one round
};

// Room walls and floor only (codes 0, 1, 2), inside columns 2..17, rows 0..12,
// or anywhere on the board when wholeBoard is set.
std::optional<Grid> buildRoom(std::mt19937& rng, int blocksWide, int blocksHigh, bool wholeBoard = false);
// The same for a room of this shape, cut to its inside size and mirrored when asked.
std::optional<Grid> buildRoom(std::mt19937& rng, const RoomShape& shape);

// One level in a random room of this shape, or nothing when the attempt gave
// no puzzle worth keeping (too easy, too long, not enough room).
std::optional<GeneratedLevel> generateLevel(std::mt19937& rng, const RoomShape& shape,
                                            std::size_t stateLimit = 400000);
// Up to `choices` levels in one room, from the starts the backward search
// rates best, each with a different layout of the crates.
std::vector<GeneratedLevel> generateLevels(std::mt19937& rng, const RoomShape& shape, std::size_t stateLimit,
                                           int choices);

// Shortest number of pushes that solves the level, by breadth-first search
// over pushes; nullopt when the search exceeded the state limit, -1 when the
// level cannot be solved.
std::optional<int> fewestPushes(const Grid& layout, std::size_t stateLimit = 2000000);

}  // namespace tovrik::levelgen

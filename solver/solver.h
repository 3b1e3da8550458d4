#pragma once
// Searches a level for a solution under the game's own rules. The answer is
// a string of move digits that replays step by step through playMove, a
// proof that no solution exists, or "unknown" when a limit ran out first.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/grid.h"

namespace tovrik::solver {

enum class Mode {
    Fast,         // any solution, found quickly
    PushOptimal,  // the fewest pushes
};

enum class Verdict { Solved, Unsolvable, Unknown };

// The search's refinements one by one. classic() is the plain search these
// grew from, kept position for position as it was, for callers whose results
// are measured in its positions: it names every refinement, each off, and a
// new one left out of it does not build (see below).
struct Features {
    bool tunnels = true;     // fast mode: a crate pushed into a tunnel goes on to its end
    bool goalRooms = true;   // fast mode: a crate that enters a room of goals goes on to the goal next in its order
    bool patterns = true;    // crates proved stuck together, tried up front and learned while searching
    bool reachBound = true;  // the lower bound counts a crate's pushes from the sides of it the man can get to
    // fast mode, the memory full: carry on from the most promising positions
    // still open, the rest forgotten (no longer a proof when none is found)
    bool restarts = true;
    // fast mode: a position is kept as a 64-bit key of its crates, the man's
    // area and the push that made it, its crates rebuilt from its parents'
    // pushes; two positions of one key are taken for one, so an empty queue
    // is searched again with every position kept whole before it counts as a proof
    bool compact = true;
    // fast mode, once the search on the bound has had its first positions:
    // positions filed by where they stand in a small space of features (goals
    // packed in their plan's order, regions of the man's floor, crates out of
    // plan, blocked doors) and taken round those cells in turn, advised pushes first
    bool featureSpace = true;
    // fast mode: the plain search, every push tried, gets the first positions
    // before the refinements that leave pushes out or reorder them
    bool plainFirst = true;
    // the crates proved stuck together, and the corral searches' answers,
    // kept from one search of a level to the next: the re-search that tries
    // every push and the restarts from open positions start knowing them
    bool keepLearned = true;
    // fast mode, with goalRooms: a goal room with several doors has an order
    // for each, a crate that comes in by a door from which the goal next in
    // turn cannot be reached going to the deepest one it can that leaves the
    // rest of the room still fillable. Off: the shipped levels' rooms need
    // more positions with it
    bool roomEntrances = false;
    // once a level's searches have looked at 100,000 positions: corrals of up
    // to five crates searched for a way out, a thousand positions each
    // rather than three crates and a hundred, while those searches spend no
    // more than two positions for each of the level's own
    bool largeCorrals = true;
    // a crate pushed onto a goal and frozen there: lost when a crate of the
    // block it froze in is frozen off its goal. Off: the hard levels met no
    // such block the other checks had not already caught
    bool frozenBlocks = false;
    // a crate pushed onto a goal and frozen there: lost when, the crates
    // frozen on goals standing as walls, the others cannot each still reach
    // a goal of their own
    bool frozenGoalWalls = true;
    // fast mode, once the searches from the start have had their first
    // positions: a second search from the solved board, the man pulling
    // crates, takes turns with them; a position both reach joins the two
    // into one solution. It proves nothing unsolvable itself
    bool pullSearch = true;
    // before the pushes of a position are tried: the position lost when, its
    // crates frozen on goals standing as walls, one of the others can reach
    // no goal left, and a push onto a cell those walls cut off from every
    // goal left dropped. Off: the check when a crate freezes already
    // finds what this one would, for the hard levels the same positions
    bool frozenWallsEveryPush = false;
    // with patterns: the crates packed round a pushed one, up to five, searched
    // alone for a way onto goals, and learned when there is none
    bool localPatterns = true;
    // fast mode, with featureSpace: an advisor for the crates that stand in
    // many others' ways, proposing the push that frees the most of them
    bool hotSpots = false;
    // fast mode, with featureSpace and goalRooms: the goals of a goal room
    // count as packed while the room can still be filled in its own order,
    // the one its crates are pushed in by, not the plan's
    bool roomPlan = false;
    // fast mode, with featureSpace: every other position is taken from the
    // cell furthest on rather than from the one whose turn it is
    bool leadingCell = false;
    // fast mode, with featureSpace and plainFirst: the search on the bound
    // has a short look between the plain search's first positions and its
    // longer share, so a level the bound solves at once waits for no long
    // plain search
    bool boundPeek = true;
    // with pullSearch: a pull after which crates can never be pulled again,
    // one of them off the cells the crates start on, is dropped
    bool pullFreeze = true;
    // with pullSearch: a pulled crate and the four crates nearest it,
    // searched alone for a way back onto the cells crates start on, and
    // learned, as few of them as still fail, when there is none; what is
    // learned is tried on the positions already open when they are taken
    bool pullPatterns = true;
    // once a level's searches have looked at 100,000 positions: every corral
    // of more crates than the large corral searches take searched alone for
    // a way onto goals, three hundred positions each, while those searches
    // spend no more than two positions for each of the level's own; the
    // few crates of a lost one that are lost together learned as a pattern.
    // Off: the hard levels need fewer positions with it, but those searches
    // cost more time than the positions save
    bool wideCorrals = false;
    static constexpr Features classic() {
        return {.tunnels = false,
                .goalRooms = false,
                .patterns = false,
                .reachBound = false,
                .restarts = false,
                .compact = false,
                .featureSpace = false,
                .plainFirst = false,
                .keepLearned = false,
                .roomEntrances = false,
                .largeCorrals = false,
                .frozenBlocks = false,
                .frozenGoalWalls = false,
                .pullSearch = false,
                .frozenWallsEveryPush = false,
                .localPatterns = false,

                .hotSpots = false,
                .roomPlan = false,
                .leadingCell = false,
                .boundPeek = false,
                .pullFreeze = false,
                .pullPatterns = false,
                .wideCorrals = false};
    }
    bool operator==(const Features&) const = default;
};

// Every refinement is a flag, and each of them is off in classic(): a field
// added with "= true" and left out of classic() stops the build here.
static_assert(std::ranges::none_of(std::bit_cast<std::array<bool, sizeof(Features)>>(Features::classic()),
                                   [](bool on) { return on; }),
              "a refinement is on in Features::classic()");

struct Limits {
    double seconds = 10.0;
    std::size_t memoryBytes = std::size_t{1} << 30;  // positions, table and queue together
    // positions expanded at most, 0 for no limit: unlike the time, a limit
    // that ends the search at the same place on every machine. It counts the
    // searches from the start: the one from the goals, when on, expands no
    // more than one for each of theirs besides
    std::uint64_t nodes = 0;
    Features features{};
};

struct Result {
    Verdict verdict = Verdict::Unknown;
    std::string moves;  // move digits, walks and pushes alike
    int pushes = 0;
    std::uint64_t nodes = 0;  // positions expanded
    std::uint64_t pulled = 0;  // of those, the ones the search from the goals expanded
    bool timeLimitHit = false;
    bool nodeLimitHit = false;
    bool memoryLimitHit = false;
    bool badLevel = false;  // no man, or no goal: nothing to search
    double seconds = 0.0;
};

// The layout as stored in a level record, the man as 6.
Result solve(const Grid& layout, Mode mode, const Limits& limits = {});

}  // namespace tovrik::solver

#pragma once
// How the generator rates a level: the positions the solver's fast search
// expands are its difficulty, and its exact search proves the fewest pushes.
// The shipped set was picked and stored by exactly this search, so it is
// spelled out here refinement by refinement and never follows the solver's
// defaults: a better default search must not change the shipped levels.

#include "model/grid.h"
#include "solver/solver.h"

namespace tovrik::levelgen {

// The rating the shipped set was made with. A refinement added to the solver
// later is named here, off; the binding below stops the build until it is.
inline constexpr solver::Features FrozenRating{
    .tunnels = true,
    .goalRooms = true,
    .patterns = true,
    .reachBound = true,
    .restarts = true,
    .compact = true,
    .featureSpace = false,
    .plainFirst = true,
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
    .wideCorrals = false,
};

consteval bool ratingNamesEveryRefinement() {
    [[maybe_unused]] const auto& [tunnels, goalRooms, patterns, reachBound, restarts, compact, featureSpace, plainFirst,
                                  keepLearned, roomEntrances, largeCorrals, frozenBlocks, frozenGoalWalls,
                                  pullSearch, frozenWallsEveryPush, localPatterns, hotSpots, roomPlan,
                                  leadingCell, boundPeek, pullFreeze, pullPatterns,
                                  wideCorrals] = FrozenRating;
    return true;
}
static_assert(ratingNamesEveryRefinement());

// A large level the exact search cannot finish is looked over by the fast
// search with the refinements made for large rooms, frozen as well: the
// fewest pushes it finds tell whether the level has something to find.
// The refinements it turns on must keep what they do: new behaviour in them
// goes behind a new refinement, off here and above.
inline constexpr solver::Features FrozenLargeRating = [] {
    solver::Features f = FrozenRating;
    f.featureSpace = true;
    f.keepLearned = true;
    f.largeCorrals = true;
    return f;
}();

inline solver::Result largeLevelSearch(const Grid& layout, solver::Limits limits) {
    limits.features = FrozenLargeRating;
    return solver::solve(layout, solver::Mode::Fast, limits);
}

// The generator and the checks on the shipped set both rate through here,
// so both measure with the same search.
inline solver::Result scoringSearch(const Grid& layout, solver::Mode mode, solver::Limits limits) {
    limits.features = FrozenRating;
    return solver::solve(layout, mode, limits);
}

}  // namespace tovrik::levelgen

#pragma once
// Works a large level over by small changes until the crates get in each
// other's way: one crate moved to other floor, a wall cell added to the
// floor or an inner one taken out, each kept when the fewest pushes the
// searches find (each shortened by the improvement pass) go further beyond
// pushing every crate straight home, and the level still keeps the rules
// of the set. It spends positions, never time, and its random choices come
// from the generator given, so the same level always climbs the same way.

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "model/grid.h"
#include "tools/levels/improve.h"

namespace tovrik::levelgen {

struct ClimbRules {
    int steps = 40;                          // changes tried
    std::uint64_t searchNodes = 60000;       // positions each search may expand in one look
    ImproveBudget improve{60000, 6000, 0};  // the improvement pass in one look
    int maxSteps = 700;       // a solution's steps at most
    double maxWalk = 4;       // and its steps of walking a push
    double maxUntouched = 0.1;  // share of the floor it may leave untouched
    int minFloor = 0;         // floor cells the level keeps at least
};

// What one look at a level finds: the fewest pushes of the solutions found
// after the improvement pass, and of those that keep the rules the one of
// fewest pushes, then of fewest steps.
struct Looked {
    int bound = 0;    // the straight-home bound
    int fewest = 0;   // pushes, the fewest found
    std::string moves;  // a solution that keeps the rules, empty when none does
    double beyond() const { return bound > 0 ? static_cast<double>(fewest - bound) / bound : 0; }
};
std::optional<Looked> lookAt(const Grid& layout, const ClimbRules& rules);

struct Climbed {
    Grid layout;
    Looked looked;
    int kept = 0;  // changes kept
};
// The level changed step by step, each change kept when the level still
// keeps the rules and its pushes go as far or further beyond the bound; the
// best met. Nothing when the level itself is not solved in one look.
std::optional<Climbed> climb(std::mt19937& rng, const Grid& layout, const ClimbRules& rules);

}  // namespace tovrik::levelgen

#pragma once
// Shortens a solution the fast search found: loops on its path cut out,
// stretches of it searched again for fewer pushes and spliced in, and the
// man's walk between pushes made a shortest one, then short stretches
// searched again for fewer steps with no more pushes. The result replays through
// the game's rules and never has more pushes than what it was given (nor,
// for as many pushes, more steps). It spends positions, never time, so the
// same level and solution always give the same answer.

#include <cstdint>
#include <string>

#include "model/grid.h"

namespace tovrik::levelgen {

struct ImproveBudget {
    // positions expanded over the whole pass, a tenth of them kept for the walks
    std::uint64_t nodes = 2'000'000;
    // positions one stretch's search may expand, four times as many in each
    // round after one that shortened nothing
    std::uint64_t nodesPerSearch = 20'000;
    int longestStretch = 0;                 // pushes in the longest stretch searched again, 0 for all
};

struct Improved {
    std::string moves;     // the solution, the one given when nothing was found or it did not solve
    bool solvedInput = false;  // the moves given solve the level
    int pushesBefore = 0, pushesAfter = 0;
    int stepsBefore = 0, stepsAfter = 0;
    std::uint64_t nodes = 0;  // positions expanded
    int rounds = 0;           // passes over the stretches
};

// The layout as stored in a level record (man as 6) and move digits that
// solve it.
Improved improvePushes(const Grid& layout, const std::string& moves, const ImproveBudget& budget = {});

}  // namespace tovrik::levelgen

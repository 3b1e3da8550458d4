#pragma once
// Minimum-cost assignment of goals to crates: the lower bound on the pushes
// still needed, since every goal needs a crate of its own.

#include <cstdint>

namespace tovrik::solver {

inline constexpr int MaxMatch = 48;
inline constexpr int NoPath = 0x3fff;  // a crate that can never reach that goal

// cost[r * cols + c] for rows (goals) r < rows and columns (crates) c < cols,
// rows <= cols. Returns the least total, or NoPath or more when some goal can
// get no crate at all.
int minCostAssignment(const std::uint16_t* cost, int rows, int cols);

}  // namespace tovrik::solver

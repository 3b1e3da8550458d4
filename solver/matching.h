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

// An assignment kept with its potentials, so that the least total after one
// crate moves (one column takes new costs) costs one augmenting path instead
// of a whole new solve.
class Assignment {
public:
    // The least total for the matrix, as minCostAssignment; the matrix must
    // stay in place while columnChanged is used.
    int solve(const std::uint16_t* cost, int rows, int cols);
    // The same for a new matrix, most of whose columns are columns of the one
    // solved last: kept[c] is the old column that column c repeats cost for
    // cost, or -1. The repeated columns keep their goals and potentials, so
    // only the goals the others held are matched again.
    int solveFrom(const std::uint16_t* cost, int rows, int cols, const int* kept);
    // The least total when column col has the costs column[r] instead.
    int columnChanged(int col, const std::uint16_t* column) const;
    // The potentials and goals of a square solve, kept apart in
    // 3 * (rows + 1) numbers, and taken back as the assignment solved last.
    void save(std::int32_t* out) const;
    void load(const std::int32_t* in, int rows);

private:
    const std::uint16_t* cost_ = nullptr;
    int rows_ = 0, cols_ = 0;
    int u_[MaxMatch + 1] = {}, v_[MaxMatch + 1] = {}, p_[MaxMatch + 1] = {};
};

}  // namespace tovrik::solver

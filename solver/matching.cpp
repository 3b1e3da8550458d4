#include "solver/matching.h"

#include <array>
#include <limits>

namespace tovrik::solver {

// The Hungarian method with potentials, O(rows^2 cols), on fixed arrays so
// that it allocates nothing while the search runs.
int minCostAssignment(const std::uint16_t* cost, int rows, int cols) {
    if (rows <= 0) return 0;
    if (rows > cols || cols > MaxMatch) return NoPath;
    constexpr int Inf = std::numeric_limits<int>::max() / 4;
    std::array<int, MaxMatch + 1> u{}, v{}, way{}, minv{};
    std::array<int, MaxMatch + 1> p{};  // p[col] = row matched to col (1-based), 0 free
    std::array<bool, MaxMatch + 1> used{};
    for (int i = 1; i <= rows; ++i) {
        p[0] = i;
        int j0 = 0;
        for (int j = 0; j <= cols; ++j) minv[j] = Inf, used[j] = false;
        do {
            used[j0] = true;
            const int i0 = p[j0];
            int delta = Inf, j1 = 0;
            for (int j = 1; j <= cols; ++j) {
                if (used[j]) continue;
                const int cur = cost[(i0 - 1) * cols + (j - 1)] - u[i0] - v[j];
                if (cur < minv[j]) minv[j] = cur, way[j] = j0;
                if (minv[j] < delta) delta = minv[j], j1 = j;
            }
            for (int j = 0; j <= cols; ++j) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        do {
            const int j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    int total = 0;
    for (int j = 1; j <= cols; ++j) {
        if (p[j] == 0) continue;
        const int c = cost[(p[j] - 1) * cols + (j - 1)];
        if (c >= NoPath) return NoPath;
        total += c;
    }
    return total;
}

}  // namespace tovrik::solver

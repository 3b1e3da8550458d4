#include "solver/matching.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tovrik::solver {

namespace {

constexpr int Inf = std::numeric_limits<int>::max() / 4;
constexpr int Drift = 1 << 22;

// One phase of the Hungarian method with potentials: matches row i0 along a
// shortest augmenting path in reduced costs, keeping the potentials feasible.
// p[col] is the row matched to col (1-based), 0 free.
template <class Cost>
void augment(int i0start, int rows, int cols, const Cost& cost, int* u, int* v, int* p) {
    std::array<int, MaxMatch + 1> way{}, minv{};
    std::array<bool, MaxMatch + 1> used{};
    p[0] = i0start;
    int j0 = 0;
    for (int j = 0; j <= cols; ++j) minv[j] = Inf, used[j] = false;
    do {
        used[j0] = true;
        const int i0 = p[j0];
        int delta = Inf, j1 = 0;
        for (int j = 1; j <= cols; ++j) {
            if (used[j]) continue;
            const int cur = cost(i0 - 1, j - 1) - u[i0] - v[j];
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
    (void)rows;
}

template <class Cost>
int total(int cols, const Cost& cost, const int* p) {
    int sum = 0;
    for (int j = 1; j <= cols; ++j) {
        if (p[j] == 0) continue;
        const int c = cost(p[j] - 1, j - 1);
        if (c >= NoPath) return NoPath;
        sum += c;
    }
    return sum;
}

}  // namespace

// The Hungarian method with potentials, O(rows^2 cols), on fixed arrays so
// that it allocates nothing while the search runs.
int minCostAssignment(const std::uint16_t* cost, int rows, int cols) {
    Assignment a;
    return a.solve(cost, rows, cols);
}

int Assignment::solve(const std::uint16_t* cost, int rows, int cols) {
    cost_ = cost, rows_ = rows, cols_ = cols;
    if (rows <= 0) return 0;
    if (rows > cols || cols > MaxMatch) return NoPath;
    for (int j = 0; j <= cols; ++j) u_[j] = v_[j] = p_[j] = 0;
    auto at = [&](int r, int c) { return static_cast<int>(cost[r * cols + c]); };
    for (int i = 1; i <= rows; ++i) augment(i, rows, cols, at, u_, v_, p_);
    return total(cols, at, p_);
}

int Assignment::solveFrom(const std::uint16_t* cost, int rows, int cols, const int* kept) {
    // the kept potentials are feasible only for the square problem solved last
    if (cost_ == nullptr || rows != cols || rows_ != cols_ || rows != rows_ || rows <= 0 || cols > MaxMatch)
        return solve(cost, rows, cols);
    // potentials carried from one matrix to the next may drift; far out, start afresh
    for (int i = 1; i <= rows; ++i)
        if (u_[i] > Drift || u_[i] < -Drift) return solve(cost, rows, cols);
    cost_ = cost;
    auto at = [&](int r, int c) { return static_cast<int>(cost[r * cols + c]); };
    int oldV[MaxMatch + 1], oldP[MaxMatch + 1];
    std::copy(v_, v_ + cols + 1, oldV);
    std::copy(p_, p_ + cols + 1, oldP);
    bool matched[MaxMatch + 1] = {};
    for (int j = 1; j <= cols; ++j) {
        const int from = kept[j - 1];
        if (from < 0) continue;
        v_[j] = oldV[from + 1];
        p_[j] = oldP[from + 1];
        if (p_[j] != 0) matched[p_[j]] = true;
    }
    for (int j = 1; j <= cols; ++j) {
        if (kept[j - 1] >= 0) continue;
        // the largest potential that keeps every reduced cost of the new
        // column at zero or more, and a goal still free that it leaves at
        // zero, if any: matched at once (most often the moved crate's own)
        int least = Inf, tight = 0;
        for (int i = 1; i <= rows; ++i) {
            const int reduced = at(i - 1, j - 1) - u_[i];
            if (reduced < least || (reduced == least && tight != 0 && matched[tight] && !matched[i]))
                least = reduced, tight = i;
        }
        v_[j] = least;
        p_[j] = 0;
        if (tight != 0 && !matched[tight]) {
            p_[j] = tight;
            matched[tight] = true;
        }
    }
    for (int i = 1; i <= rows; ++i)
        if (!matched[i]) augment(i, rows, cols, at, u_, v_, p_);
    return total(cols, at, p_);
}

void Assignment::save(std::int32_t* out) const {
    std::copy(u_, u_ + rows_ + 1, out);
    std::copy(v_, v_ + rows_ + 1, out + rows_ + 1);
    std::copy(p_, p_ + rows_ + 1, out + 2 * (rows_ + 1));
}

void Assignment::load(const std::int32_t* in, int rows) {
    rows_ = cols_ = rows;
    std::copy(in, in + rows + 1, u_);
    std::copy(in + rows + 1, in + 2 * (rows + 1), v_);
    std::copy(in + 2 * (rows + 1), in + 3 * (rows + 1), p_);
}

int Assignment::columnChanged(int col, const std::uint16_t* column) const {
    if (rows_ <= 0) return 0;
    if (rows_ > cols_ || cols_ > MaxMatch) return NoPath;
    const int jc = col + 1;
    auto at = [&](int r, int c) { return static_cast<int>(c == col ? column[r] : cost_[r * cols_ + c]); };
    const int freed = p_[jc];
    int least = Inf;
    if (freed != 0 && rows_ == cols_) {
        for (int i = 1; i <= rows_; ++i) least = std::min(least, at(i - 1, col) - u_[i]);
        // the goal the crate held is still its cheapest one, potentials
        // counted: every reduced cost stays at zero or more and the
        // assignment as it was is still one of the least
        if (at(freed - 1, col) - u_[freed] == least) return total(cols_, at, p_);
    }
    int u[MaxMatch + 1], v[MaxMatch + 1], p[MaxMatch + 1];
    std::copy(u_, u_ + cols_ + 1, u);
    std::copy(v_, v_ + cols_ + 1, v);
    std::copy(p_, p_ + cols_ + 1, p);
    if (freed == 0 || rows_ != cols_) {
        // a crate no goal took may now be wanted: no shortcut
        for (int j = 0; j <= cols_; ++j) u[j] = v[j] = p[j] = 0;
        for (int i = 1; i <= rows_; ++i) augment(i, rows_, cols_, at, u, v, p);
        return total(cols_, at, p);
    }
    // the moved crate's column gives up its goal and takes potentials that
    // keep every reduced cost at zero or more; the goal it held is matched again
    p[jc] = 0;
    v[jc] = least;
    augment(freed, rows_, cols_, at, u, v, p);
    return total(cols_, at, p);
}

}  // namespace tovrik::solver

#include "solver/lower_bound.h"

namespace tovrik::solver {

int LowerBound::of(const Bits& crates, int man) const {
    std::array<int, MaxMatch> cells{};
    int k = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
            cells[static_cast<std::size_t>(k++)] = 64 * w + std::countr_zero(bits);
    const int rows = static_cast<int>(level_.goals.size());
    std::array<std::uint16_t, MaxMatch * MaxMatch> cost;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < k; ++c)
            cost[static_cast<std::size_t>(r * k + c)] =
                level_.pushesNeeded(static_cast<std::size_t>(r), cells[static_cast<std::size_t>(c)], man);
    return minCostAssignment(cost.data(), rows, k);
}

void LowerBound::setParent(const Bits& crates, int man) {
    std::array<int, MaxMatch> cells{};
    int k = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1) {
            const int cell = 64 * w + std::countr_zero(bits);
            column_[static_cast<std::size_t>(cell)] = k;
            cells[static_cast<std::size_t>(k++)] = cell;
        }
    const int rows = static_cast<int>(level_.goals.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < k; ++c)
            parentCost_[static_cast<std::size_t>(r * k + c)] =
                level_.pushesNeeded(static_cast<std::size_t>(r), cells[static_cast<std::size_t>(c)], man);
    parent_.solve(parentCost_.data(), rows, k);
}

int LowerBound::child(int from, int to, int man) const {
    std::array<std::uint16_t, MaxMatch> column;
    for (std::size_t r = 0; r < level_.goals.size(); ++r) column[r] = level_.pushesNeeded(r, to, man);
    return parent_.columnChanged(column_[from], column.data());
}

}  // namespace tovrik::solver

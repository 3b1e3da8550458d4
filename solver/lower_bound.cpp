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
    const int rows = static_cast<int>(level_.goals.size());
    const auto& before = costs_[static_cast<std::size_t>(current_)];
    current_ ^= 1;
    auto& now = costs_[static_cast<std::size_t>(current_)];
    const int oldColumns = columns_;
    const std::uint32_t old = parentStamp_, mine = ++parentStamp_;
    int k = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
            cells_[static_cast<std::size_t>(k++)] = 64 * w + std::countr_zero(bits);
    columns_ = k;
    std::array<int, MaxMatch> kept{};
    std::array<std::uint16_t, MaxMatch> col{};
    for (int c = 0; c < k; ++c) {
        const auto cell = static_cast<std::size_t>(cells_[static_cast<std::size_t>(c)]);
        const std::uint8_t side = level_.sideOf(static_cast<int>(cell), man);
        int from = old != 0 && stamp_[cell] == old ? column_[cell] : -1;
        if (from >= 0 && side_[cell] == side) {
            // a crate that stayed, the man on the same side of it: its column as it was
            for (int r = 0; r < rows; ++r)
                now[static_cast<std::size_t>(r * k + c)] = before[static_cast<std::size_t>(r * oldColumns + from)];
        } else {
            level_.pushesNeededAll(static_cast<int>(cell), man, col.data());
            for (int r = 0; r < rows; ++r) {
                const std::uint16_t x = col[static_cast<std::size_t>(r)];
                now[static_cast<std::size_t>(r * k + c)] = x;
                if (from >= 0 && before[static_cast<std::size_t>(r * oldColumns + from)] != x) from = -1;
            }
        }
        kept[static_cast<std::size_t>(c)] = from;
        column_[cell] = c;
        stamp_[cell] = mine;
        side_[cell] = side;
    }
    parent_.solveFrom(now.data(), rows, k, kept.data());
}

int LowerBound::child(int from, int to, int man) const {
    std::array<std::uint16_t, MaxMatch> column;
    level_.pushesNeededAll(to, man, column.data());
    return parent_.columnChanged(column_[from], column.data());
}

}  // namespace tovrik::solver

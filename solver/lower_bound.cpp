/*
 * Computes the pushes a position still needs as a least-cost matching of goals (rows) to crates
 * (columns). of builds its whole matrix locally and leaves the object unchanged. setParent
 * rebuilds the matrix in costs_, reusing columns and a stored assignment where it can, and leaves
 * the solved result in parent_. child only reads that state, so setParent must have run for the
 * position whose children are asked about.
 */
#include "solver/lower_bound.h"

namespace tovrik::solver {

int LowerBound::of(const Bits& crates, int man) const {
    std::array<int, MaxMatch> cells{};
    int k = 0;
    // Set bits are taken lowest first, so the columns follow ascending cell numbers: bit 3 of word
    // 1 is cell 67.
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

namespace {

// Positions expanded before the parents' assignments are kept: a level
// solved in a few positions does not ask for their memory.
constexpr std::size_t KeepAfter = 20000;
constexpr std::size_t KeptAssignments = 1024;

}  // namespace

void LowerBound::setParent(const Bits& crates, int man, std::uint32_t node, std::uint32_t parent) {
    const int rows = static_cast<int>(level_.goals.size());
    const auto& before = costs_[static_cast<std::size_t>(current_)];
    // The matrices swap roles because a crate's column can shift between positions; copying within
    // one buffer could overwrite columns still to be read.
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
        // The stamp voids entries of earlier positions without clearing column_; 0 means no
        // position came before.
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
                // A crate whose side changed still counts as kept if its costs all come out equal;
                // one difference sends it to be matched again.
                if (from >= 0 && before[static_cast<std::size_t>(r * oldColumns + from)] != x) from = -1;
            }
        }
        kept[static_cast<std::size_t>(c)] = from;
        column_[cell] = c;
        stamp_[cell] = mine;
        side_[cell] = side;
    }
    const bool keep = rows == k && rows > 0 && ++expanded_ >= KeepAfter;
    if (keep && keptNode_.empty()) {
        // Three arrays of rows + 1 from Assignment::save, then the crates' cells and sides, rows
        // each: 4 goals give 15 + 8 = 23.
        stride_ = static_cast<std::size_t>(5 * rows + 3);
        keptNode_.assign(KeptAssignments, 0);
        keptState_.assign(KeptAssignments * stride_, 0);
    }
    const std::size_t from = parent % KeptAssignments, to = node % KeptAssignments;
    // Nodes with equal remainders share a slot, as 6 and 1030 do, so the stored number is
    // compared. A parent of 0xffffffff would wrap to 0 and match an empty slot.
    if (keep && parent != 0xffffffffu && keptNode_[from] == parent + 1) {
        // start from the parent's own assignment: only the moved crate, and
        // crates the man now stands on another side of, are matched again
        const std::int32_t* state = &keptState_[from * stride_];
        const std::int32_t* cells = state + 3 * (rows + 1);
        const std::int32_t* sides = cells + rows;
        const std::uint32_t m = ++markStamp_;
        for (int c = 0; c < rows; ++c) {
            parentMark_[static_cast<std::size_t>(cells[c])] = m;
            parentColumn_[static_cast<std::size_t>(cells[c])] = static_cast<std::uint32_t>(c);
        }
        for (int c = 0; c < k; ++c) {
            const auto cell = static_cast<std::size_t>(cells_[static_cast<std::size_t>(c)]);
            const int pc = parentMark_[cell] == m ? static_cast<int>(parentColumn_[cell]) : -1;
            // kept now counts columns of the stored parent instead of the position expanded
            // before, so it is only valid together with the load below.
            kept[static_cast<std::size_t>(c)] = pc >= 0 && sides[pc] == side_[cell] ? pc : -1;
        }
        parent_.load(state, rows);
    }
    parent_.solveFrom(now.data(), rows, k, kept.data());
    if (keep) {
        // Written only after the parent was read, since both may share this slot.
        std::int32_t* state = &keptState_[to * stride_];
        parent_.save(state);
        std::int32_t* cells = state + 3 * (rows + 1);
        for (int c = 0; c < rows; ++c) {
            cells[c] = cells_[static_cast<std::size_t>(c)];
            cells[rows + c] = side_[static_cast<std::size_t>(cells_[static_cast<std::size_t>(c)])];
        }
        keptNode_[to] = node + 1;
    }
}

int LowerBound::child(int from, int to, int man) const {
    std::array<std::uint16_t, MaxMatch> column;
    level_.pushesNeededAll(to, man, column.data());
    // from must hold a crate in the position last given to setParent; the other crates keep their
    // columns from there.
    return parent_.columnChanged(column_[from], column.data());
}

}  // namespace tovrik::solver

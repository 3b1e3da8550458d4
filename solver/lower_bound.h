#pragma once
// The least pushes a position still needs: every goal gets a crate of its
// own, each crate's pushes counted as if it were alone on the board. A
// position's children differ from it in one crate, so the bound of a child
// follows from its parent's kept assignment.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/level_analysis.h"
#include "solver/matching.h"

namespace tovrik::solver {

class LowerBound {
public:
    explicit LowerBound(const Level& level) : level_(level) {}

    // NoPath or more when some goal can get no crate.
    int of(const Bits& crates, int man) const;
    // Keeps the assignment of the position about to be expanded, node, the
    // child of parent ...
    void setParent(const Bits& crates, int man, std::uint32_t node, std::uint32_t parent);
    // ... for its children: the crate on from moved to to, the man beside it at man.
    int child(int from, int to, int man) const;

private:
    const Level& level_;
    // The position expanded before is most often its parent or a sibling:
    // its assignment is kept, and the new one starts from it in the crates
    // whose columns are the same, so only the others are matched again.
    Assignment parent_;
    std::array<std::array<std::uint16_t, MaxMatch * MaxMatch>, 2> costs_{};
    int current_ = 0;  // which of costs_ is the parent's
    int columns_ = 0;
    std::array<int, MaxMatch> cells_{};     // the parent's crates, a column each
    std::array<int, BoardCells> column_{};  // a crate's column in the parent's costs
    std::array<std::uint32_t, BoardCells> stamp_{};  // column_ holds for cells of this stamp
    std::array<std::uint8_t, BoardCells> side_{};    // and the man's side of each, as Level::sideOf
    std::uint32_t parentStamp_ = 0;
    // The assignments of the positions expanded last, by node, each with its
    // crates and the man's side of each: a position is mostly expanded a
    // while after its parent, and differs from it in one crate.
    std::size_t expanded_ = 0;
    std::size_t stride_ = 0;
    std::vector<std::uint32_t> keptNode_;  // node + 1, 0 none
    std::vector<std::int32_t> keptState_;
    std::array<std::uint32_t, BoardCells> parentColumn_{};  // 1 + a crate's column in the kept parent's, this stamp
    std::array<std::uint32_t, BoardCells> parentMark_{};
    std::uint32_t markStamp_ = 0;
};

}  // namespace tovrik::solver

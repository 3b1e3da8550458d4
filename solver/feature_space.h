#pragma once
// The feature-space search's own parts: where a position stands in a small
// space of features, the advice that marks the pushes most likely to better
// a feature, and the open positions filed by feature cell and taken round
// the cells in turn. The search loop owns the positions; these see only
// their crates, as words of bits one a board cell.

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/grid.h"

namespace tovrik::solver {

inline constexpr int FeatureWords = (BoardCells + 63) / 64;

// A position's place in the feature space. Each count is small; the cell
// of a solved position has every goal packed, one region, nothing out of plan.
struct FeatureCell {
    std::uint8_t packed = 0;     // goals filled in their plan's order
    std::uint8_t regions = 0;    // separate regions the crates cut the man's floor into
    std::uint8_t outOfPlan = 0;  // goals filled ahead of their turn: those crates must leave again
    std::uint8_t blocked = 0;    // doors between rooms a crate stands in
    std::uint32_t key() const {
        return std::uint32_t{packed} << 24 | std::uint32_t{regions} << 16 | std::uint32_t{outOfPlan} << 8 | blocked;
    }
};

// The features of a level: its packing plan, worked out once, then the
// features of any set of crates.
class FeatureSpace {
public:
    // walkable: the man may stand there when no crate does; crateFloor: a
    // crate may be pushed there; next: each cell's neighbours, -1 off the board.
    void prepare(const std::array<bool, BoardCells>& walkable, const std::array<bool, BoardCells>& crateFloor,
                 const std::array<bool, BoardCells>& goal, const std::array<std::array<int, 4>, BoardCells>& next,
                 bool hotSpots = false);
    // judged: goals whose filling is judged elsewhere (a goal room's own
    // order) rather than by the plan; inTurn: those of them whose crates
    // count as packed, the other crates on them as out of plan.
    FeatureCell cellOf(const std::uint64_t* crates, const std::uint64_t* judged = nullptr,
                       const std::uint64_t* inTurn = nullptr) {
        return cellAfter(crates, -1, -1, judged, inTurn);
    }
    // The position about to be expanded and the count of its regions, for
    // its children ...
    void setParent(const std::uint64_t* crates, int regions);
    // ... whose cells follow from them: crates are that position's with the
    // crate on from moved to to.
    FeatureCell cellOfChild(const std::uint64_t* crates, int from, int to, const std::uint64_t* judged = nullptr,
                            const std::uint64_t* inTurn = nullptr) {
        return cellAfter(crates, from, to, judged, inTurn);
    }
    // How much the crates stand in each other's ways: for each crate, the
    // others off goals whose lone way to the nearest goal it makes longer or
    // cuts. 0 when the hot spots were not worked out.
    int hotSpots(const std::uint64_t* crates) const;
    // The goals in the order the plan fills them, for the tests.
    const std::vector<int>& order() const { return order_; }

private:
    bool has(const std::uint64_t* crates, int c) const { return (crates[c >> 6] >> (c & 63)) & 1u; }
    void planOrder();
    bool pullable(const std::array<bool, BoardCells>& filled, const std::array<bool, BoardCells>& outside, int c) const;

    std::array<bool, BoardCells> walkable_{}, crateFloor_{}, goal_{};
    std::array<std::array<int, 4>, BoardCells> next_{};
    std::vector<int> floor_;  // the walkable cells
    std::vector<int> order_;  // the goals, first to be filled first
    // the order split by group of touching goals: each group is packed from
    // its own first goal on, whatever happens in the others
    std::vector<std::vector<int>> groups_;
    using Words = std::array<std::uint64_t, FeatureWords>;
    FeatureCell cellAfter(const std::uint64_t* crates, int from, int to, const std::uint64_t* judged,
                          const std::uint64_t* inTurn);
    int countRegions(const std::uint64_t* crates) const;
    int regionsAfterPush(const std::uint64_t* crates, int from, int to) const;
    Words parentFree_{};  // the free floor of the position being expanded
    int parentRegions_ = 0;
    Words floorBits_{}, notFirstColumn_{}, notLastColumn_{};
    std::vector<int> doors_;  // corridor cells between two rooms: floor with walls on both sides across
    void findHotSpots();
    bool hotOn_ = false;
    // for each cell, the cells a lone crate's way to a goal is longer from
    // when that cell is a wall
    std::vector<Words> slows_;
    Words goalBits_{};
};

// Which of one expansion's children the advisors propose: for each feature,
// the child that betters it most, the parent's bound too, and one child in
// a cell the search has never met. An advised push costs nothing, any other
// one: within a cell the positions of least cost are taken first, so the
// search follows advice first and still tries everything in the end.
struct Child {
    std::uint32_t node;
    FeatureCell cell;
    std::uint16_t h;
    bool fresh;  // its cell was new when it was filed
    std::uint16_t hot = 0;  // how much its crates stand in each other's ways
};

class CellCycle {
public:
    // lead: every lead-th position is the cheapest of the cell furthest on
    // (the most goals packed, then the fewest out of plan, regions and
    // blocked doors), 0 for the plain turn round the cells.
    explicit CellCycle(int lead = 0) : lead_(lead) {}
    void clear();
    // Files one expansion's children, their costs worked out from the parent's.
    // parentHot: the parent's hot spots, or -1 for no advice on them.
    void file(std::vector<Child>& children, FeatureCell parent, std::uint16_t parentH, std::uint16_t parentCost,
              int parentHot = -1);
    void push(std::uint32_t node, FeatureCell cell, std::uint16_t cost, std::uint16_t h);
    bool known(FeatureCell cell) const { return index_.count(cell.key()) > 0; }
    // The next cell in turn that has open positions, its cheapest one; false
    // when none is left.
    bool pop(std::uint32_t& node, std::uint16_t& cost, FeatureCell& cell);
    std::size_t bytes() const { return bytes_; }
    std::size_t cells() const { return cells_.size(); }
    // The cheapest open positions of the cells, for carrying on elsewhere.
    std::vector<std::uint32_t> best(std::size_t count) const;

private:
    struct Cell {
        FeatureCell at;
        std::vector<std::uint64_t> heap;  // cost, bound, node: least first
    };
    std::vector<Cell> cells_;
    std::unordered_map<std::uint32_t, std::uint32_t> index_;
    std::vector<std::uint32_t> active_;  // cells with open positions, in turn
    std::size_t cursor_ = 0;
    bool take(std::size_t slot, std::uint32_t& node, std::uint16_t& cost, FeatureCell& cell);
    int lead_ = 0;
    int turn_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace tovrik::solver

#pragma once
// The search from the other end: from the solved board, the man in any of
// its areas, he pulls crates instead of pushing them. A position it reaches
// that the search from the start meets too (the same crates, the man in the
// same area) joins the two into a solution; its pulls, read backwards, are
// the pushes from there to the goals. It never proves a level unsolvable.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "model/grid.h"
#include "solver/deadlocks.h"
#include "solver/level_analysis.h"
#include "solver/matching.h"
#include "solver/positions.h"
#include "solver/solver.h"

namespace tovrik::solver {

class PullSearch {
public:
    // false when there is nothing to search from the goals: not one crate
    // for every goal, or no solved board the man can stand on. nodes: the
    // searches' limit on positions, 0 for none; features: which of this
    // search's own deadlock checks are on
    bool start(const Grid& layout, std::size_t memoryBytes, std::uint64_t nodes, const Features& features = {});

    // Takes the most promising open position and makes each pull from it.
    // meets(key, crateKey, crates, man) says whether the other search knows
    // a new one, by its index; the first it knows ends the step with both
    // indices. Nothing when none met, the queue is empty or the memory full.
    using Meets = std::function<std::uint32_t(std::uint64_t, std::uint64_t, const Bits&, std::uint16_t)>;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> step(const Meets& meets);
    bool exhausted() const { return open_.empty() || memoryOut_; }
    // Told of each position the search from the start expands: whether this
    // search takes a turn after it. It waits for the first positions, so
    // what the other solves quickly it still solves as quickly.
    bool turn() { return ++seen_ > after_ && seen_ % Every == 0; }

    // The position of this key and these crates, the man's area named by man.
    std::uint32_t find(std::uint64_t key, const Bits& crates, std::uint16_t man) const;
    // Asks for the table's slot of this key ahead of find.
    void prefetch(std::uint64_t key) const { __builtin_prefetch(&table_[key & (table_.size() - 1)]); }
    // The pushes from that position to the solved board, in the order they
    // are made: the crate's cell and the direction of each.
    std::vector<std::pair<int, int>> pushesToGoals(std::uint32_t idx) const;

private:
    // Positions the search from the start expands alone, or a share of a
    // limit on positions; after them this one expands one for every Every of
    // theirs (on the hard generated levels, for as many positions in all,
    // one in two solved as many as one each, and a level the search from
    // the start solves alone costs it less time).
    static constexpr std::uint64_t After = 100000;
    static constexpr std::uint64_t Every = 2;
    static constexpr std::uint64_t AfterShare = 8;  // one part in this many
    std::uint64_t after_ = After;

    // a search from the goals keeps millions: its key follows from its
    // crates, and the whole takes 52 bytes
    // the crates are kept as half words, so the packed whole never holds a
    // misaligned Bits
#pragma pack(push, 4)
    struct Node {
        Node() = default;
        Node(const Bits& crates, std::uint32_t parent, std::uint16_t man, std::uint16_t g, std::uint16_t crate,
             std::uint8_t dir)
            : parent(parent), man(man), g(g), crate(crate), dir(dir) {
            std::memcpy(cells.data(), crates.w.data(), sizeof cells);
        }
        Bits crates() const {
            Bits b;
            std::memcpy(b.w.data(), cells.data(), sizeof cells);
            return b;
        }
        std::array<std::uint32_t, 2 * Words> cells;
        std::uint32_t parent;
        std::uint16_t man;  // the top-left cell of his area
        std::uint16_t g;    // pulls from the solved board
        std::uint16_t crate;  // where the pulled crate now stands ...
        std::uint8_t dir;     // ... and the push that takes it back
    };
#pragma pack(pop)
    struct Open {
        int priority;
        std::uint32_t node;
        bool operator<(const Open& o) const { return priority > o.priority; }  // lowest on top
    };
    // keep: the assignment kept, for bounds of positions one crate away
    int boundOf(const Bits& crates, Assignment* keep = nullptr);
    // false when the memory is full
    bool add(const Node& node, int h, std::uint64_t key);
    void insertKey(std::uint64_t key, std::uint32_t idx);
    void sizeTable(std::size_t slots);
    std::uint32_t tagOf(std::uint64_t key) const { return static_cast<std::uint32_t>(key >> 32) & ~indexMask_; }
    std::size_t bytes() const;
    // After a pull onto m: whether the crate there is stuck for good with
    // others, one of them off the cells the crates start on.
    bool frozenOffStart(const Bits& crates, int m) const;
    // After a pull onto m, the man on man: whether the crates packed round
    // it, alone on the board, can never all be pulled back onto start cells;
    // what is found so is learned, cut down to the crates it needs.
    bool localDead(const Bits& crates, int m, int man);
    bool patternDead(const Bits& crates, int moved, int man) const;
    bool learnedLate(std::uint32_t idx) const;
    bool subSearchFails(const Bits& group, int man);
    void learnPattern(const Bits& crates, int man);

    Level level_;
    Reach reach_;
    std::array<std::uint32_t, BoardCells> inArea_{};  // the expanded position's area, this stamp
    std::uint32_t areaStamp_ = 0;
    std::vector<int> starts_;  // the crates' cells in the level as given
    // lone pushes from each start cell to each cell, the pulls' distances
    std::vector<std::array<std::uint16_t, BoardCells>> fromStart_;
    std::array<bool, BoardCells> dead_{};  // no start cell's crate can be pushed there
    Bits startBits_;
    bool freeze_ = false, learn_ = false;
    // crates proved unable to get back onto start cells together, the man
    // in the given area of the board that holds them alone
    struct Pattern {
        Bits crates;
        Bits man;
    };
    std::vector<Pattern> patterns_;
    std::array<std::vector<std::uint32_t>, BoardCells> patternsAt_;  // by each of their crates
    std::vector<std::uint32_t> learnedAt_;  // the positions stored when each was learned
    std::vector<SubNode> sub_;
    std::vector<std::uint32_t> subTable_, subStack_;
    std::vector<std::uint64_t> localCache_;  // keys of the groups found placeable, by slot
    std::uint64_t subSpent_ = 0, expanded_ = 0;
    std::vector<std::uint16_t> cost_;
    // the expanded position's assignment, worked out for its first new
    // child, and each child's bound from it: one crate's column changes
    Assignment parentBound_;
    std::array<int, BoardCells> columnOf_{};
    std::array<std::uint32_t, BoardCells> columnAt_{};  // columnOf_ holds for cells of this stamp
    std::uint32_t columnStamp_ = 0;
    std::uint64_t crateKeyOf(const Bits& crates) const;
    // a block at a time, so that none of the memory goes to a vector's doubling
    Blocks<Node> nodes_;
    std::size_t count_ = 0;
    // node index + 1 in the low bits, 0 empty, and above them bits of its
    // key, as the positions of the search from the start keep them
    std::vector<std::uint32_t> table_;
    std::uint32_t indexMask_ = 0;
    std::vector<Open> open_;             // a heap
    std::size_t memoryBytes_ = 0;
    bool memoryOut_ = false;
    std::uint64_t seen_ = 0;  // positions the search from the start expanded
};

}  // namespace tovrik::solver

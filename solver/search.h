#pragma once
// One best-first search over positions: each position taken from the queue
// has its pushes tried, the lost ones dropped, the rest stored and queued by
// the pushes made and the bound on those still to come.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/step_rules.h"
#include "solver/deadlocks.h"
#include "solver/feature_space.h"
#include "solver/level_analysis.h"
#include "solver/lower_bound.h"
#include "solver/macros.h"
#include "solver/positions.h"
#include "solver/pull_search.h"
#include "solver/solver.h"

namespace tovrik::solver {

// The search's memory, kept from one solve to the next on the same thread.
struct Workspace {
    PositionMemory positions;
    DeadlockMemory deadlocks;
    // what the searches of the level being solved proved, for the next ones
    LearnedDeadlocks learned;
    // the search from the goals of the level being solved, when on: it
    // carries on from one search from the start to the next
    PullSearch* pull = nullptr;
    void trim() { positions.trim(); }
};

class Search {
public:
    Search(const Grid& layout, Mode mode, const Limits& limits, Workspace& ws)
        : mode_(mode), limits_(limits), features_(limits.features), layout_(layout), learned_(ws.learned),
          deadlocks_(level_, reach_, ws.deadlocks), bound_(level_), macros_(level_),
          store_(ws.positions, limits.memoryBytes, level_.zMan), cycle_(limits.features.leadingCell ? 2 : 0),
          pull_(mode == Mode::Fast ? ws.pull : nullptr) {}

    Result run();
    // Whether a refinement that is no proof (the goal rooms' fixed order, the
    // tunnels, positions taken for one by their keys) left pushes out: then an
    // empty queue proves nothing.
    bool restricted() const { return restricted_ || macros_.leftOut(); }
    // When the memory ran out in fast mode: the moves to the most promising
    // position still open, from which a new search may carry on.
    const std::vector<std::string>& frontier() const { return frontier_; }

private:
    bool prepare(Result& r);
    Bits startingCrates() const;
    void addStart(const Bits& start, int h0);
    bool limitReached(Result& r) const;
    bool takeNext(std::uint32_t& idx);
    std::optional<Verdict> expand(std::uint32_t idx, Result& r);
    // a push that passed its checks, with its child's crates and keys
    struct Pending {
        Move move;
        int c;  // the crate's cell before it
        Bits child;
        std::uint64_t childCrates, key;
        std::uint16_t man;
    };
    void screenChild(std::uint64_t crateKey, const Bits& crates, int c, const Move& move);
    std::optional<Verdict> tryChild(std::uint32_t idx, const Pending& p, Result& r);
    int childTopLeft(const Bits& child, int c, const Move& move) const;
    Result finish(Result& r, Verdict v);
    std::optional<Verdict> pullTurn(Result& r);
    std::optional<Verdict> meet(std::uint32_t idx, std::uint32_t pulled, Result& r);
    bool walkAndPush(PlayPosition& pos, int crate, int dir) const;
    // from, to: the crates are those of the position being expanded, the
    // crate on from moved to to; -1 for any crates
    FeatureCell cellOf(const Bits& crates, int from = -1, int to = -1);
    // Fast mode leans on the bound a little more than A*: greedier weights
    // ran into long blind searches on levels of many crates.
    int priority(int g, int h) const { return mode_ == Mode::PushOptimal ? g + h : 5 * h + 4 * g; }
    std::string movesTo(std::uint32_t idx, int& pushes, bool toSolved = true);
    std::vector<std::string> bestOpenMoves();
    double elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count(); }

    Mode mode_;
    Limits limits_;
    Features features_;
    Grid layout_;
    LearnedDeadlocks& learned_;
    std::chrono::steady_clock::time_point t0_;

    Level level_;
    Reach reach_;
    Deadlocks deadlocks_;
    LowerBound bound_;
    Macros macros_;
    Positions store_;
    // corrals are judged by whether their crates can reach goals, which
    // says something only when every crate must end on one
    bool corrals_ = false;
    bool restricted_ = false;
    std::vector<std::string> frontier_;
    // the man's area in the position being expanded, kept apart from reach_,
    // which the corral searches flood again, and its top-left cell
    std::array<std::uint32_t, BoardCells> inArea_{};
    std::uint32_t areaStamp_ = 0;
    int areaTopLeft_ = 0;
    // the feature-space search, when on: its cells of open positions instead
    // of the queue, and the children of the position being expanded, filed
    // together once the advisors have seen them all
    bool cycleOn_ = false;
    FeatureSpace space_;
    CellCycle cycle_;
    std::vector<Child> children_;
    std::vector<Pending> pending_;  // the pushes of the position being expanded
    FeatureCell at_;              // the expanded position's cell
    Bits roomGoals_;              // goals the goal rooms' orders judge, with roomPlan
    std::uint16_t atCost_ = 0;    // and the pushes on its way that no advisor proposed
    PullSearch* pull_;
    std::uint64_t pulls_ = 0;  // positions the search from the goals expanded in this one's turns
};

}  // namespace tovrik::solver

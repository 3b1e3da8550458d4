#pragma once
// Positions no solution passes through: a crate frozen off its goal, a
// corral of crates that can never all reach goals, and groups of crates
// proved stuck together (patterns), found before and while searching.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/level_analysis.h"

namespace tovrik::solver {

struct SubNode {
    Bits crates;
    std::uint16_t man;
};

// The positions of a small depth-first search over a few crates, each kept
// once: a table of their indices and a stack of those still to look at.
struct SubPositions {
    std::vector<SubNode>& nodes;
    std::vector<std::uint32_t>& table;  // node index + 1, 0 empty
    std::vector<std::uint32_t>& stack;
    std::size_t mask = 0;
    // A new search over the first size slots of the table, a power of two.
    void clear(std::size_t size);
    void add(const Bits& crates, int man);
};

struct CacheEntry {
    std::uint64_t key;
    std::uint8_t deadlocked;  // 0 unknown, 1 deadlocked, 2 not found so by a small search, 3 nor by a large one
};

// The corral searches' memory, kept from one search to the next.
struct DeadlockMemory {
    std::vector<SubNode> sub;
    std::vector<std::uint32_t> subTable;  // node index + 1, 0 empty
    std::vector<std::uint32_t> subStack;
    std::vector<CacheEntry> corralCache;
    std::vector<CacheEntry> wideCache;  // the answers for corrals of many crates, apart
};

// Crates proved unable to reach goals together, the man in the given area of
// the board that holds them alone: any position that has them all, the man
// in that area, is lost too, whatever else stands about. What is proved of
// a board holds for every search of it, so the searches of one level, its
// re-searches and restarts, may share them.
struct LearnedDeadlocks {
    struct Pattern {
        Bits crates;
        Bits man;
    };
    std::vector<Pattern> patterns;
    // by each of their crates, with another crate of the pattern, looked at
    // first: most patterns fail on it without being read
    struct Ref {
        std::uint32_t id;
        std::uint16_t other;
    };
    std::array<std::vector<Ref>, BoardCells> at;
    bool pairsTried = false;    // the pairs along the walls are among them
    bool corralsKnown = false;  // the corral searches' answers are already in the cache
    std::uint64_t positions = 0;  // positions looked at for corrals
    std::uint64_t subSpent = 0;   // positions of the large corral searches
    std::uint64_t localSpent = 0;  // positions of the searches round a pushed crate
    std::uint64_t wideSpent = 0;   // positions of the searches of corrals of many crates
};

// chooseCorral's answer for a position that is lost.
inline constexpr std::uint32_t CorralDeadlocked = 0xffffffffu;

class Deadlocks {
public:
    // The floods of the corral searches go through reach, so its marks of the
    // man's area change under them.
    Deadlocks(const Level& level, Reach& reach, DeadlockMemory& memory)
        : level_(level), reach_(reach), sub_(memory.sub), subTable_(memory.subTable), subStack_(memory.subStack),
          corralCache_(memory.corralCache), wideCache_(memory.wideCache) {}

    // Readies the corral checks; patterns also learns what they prove, into
    // kept when given (and the corral searches' answers stay with it), else
    // for this search alone.
    // large: corrals of more crates searched further; wide: corrals of more
    // crates than those searched too, each on its own.
    void start(bool patterns, LearnedDeadlocks* kept, bool large = false, bool wide = false);
    bool patternsOn() const { return patternsOn_; }

    // After a push onto b: a crate frozen off its goal can never be placed.
    bool pushDeadlocks(const Bits& crates, int b);
    // After a push onto the goal b, when that crate froze there: with block,
    // a crate anywhere in the block of touching crates it belongs to frozen
    // off its goal; with cutOff, the crates frozen on goals standing as
    // walls, the others no longer each able to reach a goal of their own.
    bool goalFreezeDead(const Bits& crates, int b, bool block, bool cutOff);
    // Before the pushes of a position are tried: whether, its crates frozen
    // on goals standing as walls, a crate of the others can reach none of
    // the goals left; then walledOff tells the cells from which a crate can
    // reach none.
    bool startWalls(const Bits& crates);
    bool walledOff(int cell) const { return wallsOn_ && !wallsReach_.test(cell); }
    // The corral whose pushes alone need trying, 0 for none, or
    // CorralDeadlocked; the man's area is the one reach flooded last, its
    // cells area[0..areaCount).
    std::uint32_t chooseCorral(const Bits& crates, const std::array<int, BoardCells>& area, int areaCount);
    bool inCorral(int cell, std::uint32_t corral) const { return corralMark_[static_cast<std::size_t>(cell)] == corral; }
    // After a push onto b, the man on man: whether the crates packed round
    // it, alone on the board, can never all be placed; what is found lost is
    // learned as a pattern, cut down to the crates it needs.
    bool localDead(const Bits& crates, int b, int man);
    // Whether a learned pattern holds these crates, moved the one just pushed.
    bool patternDead(const Bits& crates, int moved, int man) const;
    // The pairs of crates along the walls, tried alone before they are met.
    void precomputePatterns();

private:
    bool frozen(const Bits& crates, int c);
    bool frozenBlockDead(const Bits& crates, int b);
    bool frozenGoalsCutOff(const Bits& crates);
    Bits frozenOnGoals(const Bits& crates);
    struct WalledReach;
    bool cutOff(const Bits& crates, const Bits& walls, const std::array<Bits, MaxMatch>& from) const;
    const WalledReach& reachWithWalls(const Bits& walls);
    Bits pushedFrom(const Bits& targets, const Bits& walls) const;
    static std::size_t wallsSlot(const Bits& walls, std::size_t slots);
    bool axisBlocked(const Bits& crates, int c, int axis);
    bool corralDeadlocked(const Bits& corralCrates, int man, std::size_t budget);
    bool wideCorralDead(int man);
    bool subSearchFails(const Bits& crates, int man, std::size_t budget);
    void learnPattern(const Bits& crates, int man);

    const Level& level_;
    Reach& reach_;
    std::array<bool, BoardCells> tempWall_{};
    std::size_t subBudget_ = 0;  // positions of one corral search at most
    int subCrates_ = 0;          // crates of a corral searched at most

    // corrals: areas the man cannot reach, shut off by crates. Each area met
    // while a position is looked at gets a label of its own.
    std::array<std::uint32_t, BoardCells> corralMark_{};
    std::uint32_t corralLabel_ = 0;
    std::array<int, BoardCells> corralCells_{};
    // the corrals of the position being looked at too large for the other
    // searches, when those of many crates are searched
    bool wideOn_ = false;
    static constexpr int WideKept = 8;
    std::array<Bits, WideKept> wide_{};
    int wideCount_ = 0;
    // the small search that tries to place a corral's crates, the rest of
    // the crates taken away, and the answers it gave
    std::vector<SubNode>& sub_;
    std::vector<std::uint32_t>& subTable_;
    std::vector<std::uint32_t>& subStack_;
    std::vector<CacheEntry>& corralCache_;
    std::vector<CacheEntry>& wideCache_;

    // the cells a crate can be pushed from to each goal, some crates frozen
    // on goals standing as walls, for the last few sets of such crates
    struct WalledReach {
        Bits walls;
        std::array<Bits, MaxMatch> from;
        bool used = false;
    };
    std::vector<WalledReach> walledReach_;
    struct WalledAny {
        Bits walls, any;
        bool used = false;
    };
    std::vector<WalledAny> wallsAny_;
    bool wallsOn_ = false;  // the position being expanded has crates frozen on goals
    Bits wallsReach_;

    bool patternsOn_ = false;
    LearnedDeadlocks own_;
    LearnedDeadlocks* learned_ = &own_;
};

}  // namespace tovrik::solver

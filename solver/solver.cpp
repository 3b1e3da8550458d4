#include "solver/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "model/step_rules.h"
#include "solver/matching.h"

namespace tovrik::solver {

namespace {

constexpr int Words = (BoardCells + 63) / 64;
constexpr std::uint32_t None = 0xffffffffu;

struct Bits {
    std::array<std::uint64_t, Words> w{};
    bool test(int i) const { return (w[static_cast<std::size_t>(i >> 6)] >> (i & 63)) & 1u; }
    void set(int i) { w[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63); }
    void reset(int i) { w[static_cast<std::size_t>(i >> 6)] &= ~(std::uint64_t{1} << (i & 63)); }
    int count() const {
        int n = 0;
        for (auto x : w) n += std::popcount(x);
        return n;
    }
    bool operator==(const Bits&) const = default;
};

// One position: the crates, and the man as the top-left cell of the area he
// can reach, so positions that differ only in where he stands inside one area
// are the same position. The crates themselves are kept apart (the same index
// in the search's crate sets), or not at all when the storage is compact:
// then they follow from the start and the pushes along the parents.
struct Node {
    std::uint64_t crateKey;  // Zobrist key of the crates alone
    std::uint32_t parent;
    std::uint16_t man;
    std::uint16_t g;  // pushes from the start
    std::uint16_t h;  // lower bound on the pushes still needed
    std::uint16_t pushFrom;  // the crate's cell before the push that made this position
    std::uint16_t pushTo;    // and after it
    std::uint8_t pushDir;  // 0-3 one push; 4-7 on through a tunnel, 8-11 on into a goal room, the last push pushDir % 4
    std::uint8_t closed;
};

// Compact storage remembers the crates of this many positions last expanded,
// by index: a position's parent is nearly always among them.
constexpr std::size_t CrateCacheSize = std::size_t{1} << 14;

struct Entry {
    std::uint32_t node;
    std::uint32_t next;
    std::uint16_t g;
};

// Storage that grows a block at a time, so a small search touches little
// memory and nothing already stored moves or is copied when it grows.
template <class T>
class Blocks {
public:
    static constexpr int Shift = 12;
    static constexpr std::size_t BlockSize = std::size_t{1} << Shift;
    static constexpr std::size_t BlockBytes = BlockSize * sizeof(T);

    T& operator[](std::size_t i) { return blocks_[i >> Shift][i & (BlockSize - 1)]; }
    const T& operator[](std::size_t i) const { return blocks_[i >> Shift][i & (BlockSize - 1)]; }
    std::size_t capacity() const { return blocks_.size() * BlockSize; }
    std::size_t bytes() const { return blocks_.size() * BlockBytes; }
    // false when the system has no more to give
    bool addBlock() {
        try {
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // Blocks kept for the next search beyond this many bytes are given back.
    void trim(std::size_t keepBytes) {
        const std::size_t keep = keepBytes / BlockBytes;
        if (blocks_.size() > keep) blocks_.resize(keep);
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
};

struct SubNode {
    Bits crates;
    std::uint16_t man;
};

struct CacheEntry {
    std::uint64_t key;
    std::uint8_t deadlocked;  // 0 unknown, 1 deadlocked, 2 not
};

// Goals side by side with few ways in: filled one crate at a time in an order
// in which no crate placed stands in the way of the ones still to come.
struct GoalRoom {
    std::vector<int> cells;  // its goals
    std::uint64_t full = 0;  // every goal taken, one bit a goal in the order of cells
    std::vector<int> doors;  // the cells outside it from which a crate is pushed in
    std::vector<int> depth;  // how far each goal lies from the nearest door
    Bits area;               // its goals and doors: where its crates are pushed on the way in
    // for each set of goals taken: the goal to fill next, Stuck when the rest
    // cannot all be filled, Done when none is left
    std::unordered_map<std::uint64_t, std::int8_t> next;
    int budget = 4000;  // crate searches left for working out orders
};

// The search's memory, kept from one solve to the next on the same thread
// so that checking a file of levels does not ask the system for it again
// for every level. Each search starts small and grows it as it needs.
struct Workspace {
    Blocks<Node> nodes;
    Blocks<Bits> crates;  // each position's crates, unless the storage is compact
    std::vector<std::uint32_t> cacheTag;  // node index + 1, 0 empty
    std::vector<Bits> cacheCrates;
    std::vector<std::uint32_t> chain;
    Blocks<Entry> entries;
    std::vector<std::uint32_t> table;  // node index + 1, 0 empty
    std::vector<std::uint32_t> buckets;  // head entry + 1 of each priority
    std::vector<SubNode> sub;
    std::vector<std::uint32_t> subTable;  // node index + 1, 0 empty
    std::vector<std::uint32_t> subStack;
    std::vector<CacheEntry> corralCache;

    // what a finished search leaves for the next one
    static constexpr std::size_t KeepBytes = std::size_t{8} << 20;
    void trim() {
        nodes.trim(KeepBytes);
        crates.trim(KeepBytes);
        entries.trim(KeepBytes);
        if (table.capacity() * sizeof(std::uint32_t) > KeepBytes) std::vector<std::uint32_t>().swap(table);
    }
};

class Search {
public:
    Search(const Grid& layout, Mode mode, const Limits& limits, Workspace& ws)
        : mode_(mode),
          limits_(limits),
          layout_(layout),
          nodes_(ws.nodes),
          crateSets_(ws.crates),
          cacheTag_(ws.cacheTag),
          cacheCrates_(ws.cacheCrates),
          chain_(ws.chain),
          table_(ws.table),
          entries_(ws.entries),
          buckets_(ws.buckets),
          sub_(ws.sub),
          subTable_(ws.subTable),
          subStack_(ws.subStack),
          corralCache_(ws.corralCache) {
        features_ = limits.features;
    }

    Result run();
    // Whether a refinement that is no proof (the goal rooms' fixed order) left
    // pushes out: then an empty queue proves nothing.
    bool restricted() const { return restricted_; }
    // When the memory ran out in fast mode: the moves to the most promising
    // position still open, from which a new search may carry on.
    const std::vector<std::string>& frontier() const { return frontier_; }

private:
    bool prepare(Result& r);
    void computeDistances();
    void flood(const Bits& crates, int start);
    int topLeftOf(const Bits& crates, int start) const;
    int lowerBound(const Bits& crates, int man) const;
    void boundParent(const Bits& crates, int man);
    int boundChild(int from, int to, int man) const;
    void computeReachDistances();
    std::uint16_t pushesNeeded(std::size_t goal, int cell, int man) const;
    bool solved(const Bits& crates) const;
    bool frozen(const Bits& crates, int c);
    bool axisBlocked(const Bits& crates, int c, int axis);
    bool pushDeadlocks(const Bits& crates, int b);
    std::uint32_t chooseCorral(const Bits& crates, const std::array<int, BoardCells>& area, int areaCount);
    bool corralDeadlocked(const Bits& corralCrates, int man);
    bool subSearchFails(const Bits& crates, int man);
    void learnPattern(const Bits& crates, int man);
    bool patternDead(const Bits& crates, int moved, int man) const;
    void precomputePatterns();
    std::uint32_t find(std::uint64_t key, std::uint64_t crateKey, const Bits& crates, std::uint16_t man) const;
    Bits cratesOf(std::uint32_t idx);
    void insertKey(std::uint64_t key, std::uint32_t idx);
    std::size_t bytesInUse() const;
    bool roomForNode();
    bool roomForEntry();
    bool enqueue(std::uint32_t node, std::uint16_t g, int priority);
    // Fast mode leans on the bound a little more than A*: greedier weights
    // ran into long blind searches on levels of many crates.
    int priority(int g, int h) const { return mode_ == Mode::PushOptimal ? g + h : 5 * h + 4 * g; }
    std::string movesTo(std::uint32_t idx, int& pushes, bool toSolved = true);
    std::vector<std::string> bestOpenMoves();
    void findGoalRooms();
    std::uint64_t roomTaken(const GoalRoom& room, const Bits& crates) const;
    int roomTarget(GoalRoom& room, std::uint64_t taken);
    std::uint64_t roomReach(GoalRoom& room, std::uint64_t taken);
    int pushCrate(const Bits& others, const int* starts, int startCount, int man, int target, int targetDir,
                  std::vector<std::pair<int, int>>* path, Bits* visited);
    bool walled(int cell, int d) const;

    Mode mode_;
    Limits limits_;
    Grid layout_;

    // the level
    std::array<bool, BoardCells> walkable_{};  // the man may stand there when no crate does
    std::array<bool, BoardCells> crateFloor_{};  // a crate may be pushed there
    std::array<bool, BoardCells> goal_{};
    std::array<bool, BoardCells> dead_{};  // a crate there can reach no goal
    std::array<std::array<int, 4>, BoardCells> next_{};
    // the cells the man may step to from each cell, crates aside
    std::array<std::array<std::int16_t, 4>, BoardCells> steps_{};
    std::array<std::uint8_t, BoardCells> stepCount_{};
    Bits walkableBits_, notFirstColumn_, notLastColumn_;
    std::vector<int> goals_;
    std::vector<std::array<std::uint16_t, BoardCells>> dist_;  // pushes from a cell to each goal
    // the same, the man's reach round the crate taken into account
    bool reachOn_ = false;
    std::vector<std::uint8_t> areaOf_;                        // [crate cell * BoardCells + cell]: its area, 0 none
    std::vector<std::array<std::uint8_t, 4>> side_;           // the areas beside each crate cell
    std::vector<std::vector<std::uint16_t>> reachDist_;       // [goal][4 * crate cell + side]
    Bits goalBits_;
    int crateCount_ = 0;
    int manStart_ = -1;
    bool exact_ = true;  // as many crates as goals: every crate must end on one
    bool freezeSound_ = true;
    std::array<std::uint64_t, BoardCells> zCrate_{}, zMan_{};
    Features features_;
    bool restricted_ = false;
    std::vector<std::string> frontier_;

    // goal rooms, fast mode only: which room and which of its goals a cell is
    std::vector<GoalRoom> rooms_;
    std::array<std::int8_t, BoardCells> roomOf_{};
    std::array<std::int8_t, BoardCells> roomIndex_{};
    // the single crate searches' scratch
    std::array<std::uint32_t, BoardCells * 4> crateSeen_{};
    std::array<std::int32_t, BoardCells * 4> crateFrom_{};
    std::uint32_t crateStamp_ = 0;
    std::array<std::uint32_t, BoardCells> manSeen_{};
    std::uint32_t manStamp_ = 0;
    std::vector<int> crateQueue_;
    std::array<int, BoardCells> manQueue_{};
    std::array<std::int8_t, 100> roomState_{};
    std::vector<std::pair<int, int>> macroPath_;
    const Bits* crateArea_ = nullptr;  // where pushCrate may push its crate, all floor when null

    // the bound of the position being expanded, from which each child's
    // bound follows by moving one crate
    Assignment parentBound_;
    std::array<std::uint16_t, MaxMatch * MaxMatch> parentCost_{};
    std::array<int, BoardCells> column_{};  // a crate's column in parentCost_

    // flood scratch, reused for every position
    std::array<std::uint32_t, BoardCells> seen_{};
    std::uint32_t stamp_ = 0;
    std::array<int, BoardCells> reach_{};
    int reachCount_ = 0;
    int topLeft_ = 0;
    std::array<bool, BoardCells> tempWall_{};

    // the search's memory, grown within the limit as positions are found
    Blocks<Node>& nodes_;
    Blocks<Bits>& crateSets_;
    bool compact_ = false;
    Bits start_;  // the crates of the first position
    std::vector<std::uint32_t>& cacheTag_;
    std::vector<Bits>& cacheCrates_;
    std::vector<std::uint32_t>& chain_;
    std::size_t nodeCount_ = 0;
    std::vector<std::uint32_t>& table_;
    std::size_t tableSize_ = 0;
    Blocks<Entry>& entries_;
    std::size_t entryCount_ = 0;  // entries handed out, taken ones included
    // Compact storage hands the entries of positions taken from the queue
    // out again: once most positions are expanded, nearly every entry ever
    // made is one of them. Entry + 1 of the first, 0 none.
    std::uint32_t freeEntry_ = 0;
    std::vector<std::uint32_t>& buckets_;
    int cursor_ = 0;
    bool memoryOut_ = false;

    // corrals: areas the man cannot reach, shut off by crates. Each area met
    // while a position is looked at gets a label of its own.
    std::array<std::uint32_t, BoardCells> corralMark_{};
    std::uint32_t corralLabel_ = 0;
    std::array<int, BoardCells> corralCells_{};
    // the small search that tries to place a corral's crates, the rest of
    // the crates taken away, and the answers it gave
    std::vector<SubNode>& sub_;
    std::vector<std::uint32_t>& subTable_;
    std::vector<std::uint32_t>& subStack_;
    std::vector<CacheEntry>& corralCache_;

    // crates proved unable to reach goals together, the man in the given
    // area of the board that holds them alone: any position that has them
    // all, the man in that area, is lost too, whatever else stands about
    struct Pattern {
        Bits crates;
        Bits man;
    };
    bool patternsOn_ = false;
    std::vector<Pattern> patterns_;
    std::array<std::vector<std::uint32_t>, BoardCells> patternsAt_;  // by each of their crates
};

constexpr std::size_t MaxPatterns = 1 << 16;
constexpr std::size_t FrontierSize = 8;  // open positions kept when the memory runs out
constexpr std::uint64_t PairsAfter = 2000;  // positions
// goals of a room a crate that enters it is sent to at most


constexpr std::uint32_t CorralDeadlocked = 0xffffffffu;
// The corral searches are kept small: bigger ones cost more time than the
// positions they save.
constexpr std::size_t SubBudget = 100;
constexpr int SubCrates = 3;
constexpr std::size_t CorralCacheSize = std::size_t{1} << 16;

bool Search::prepare(Result& r) {
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = layout_.raw(i);
        walkable_[i] = v != Outside && v != Wall;
        crateFloor_[i] = v == Floor || v == Goal || v == Crate || v == CrateOnGoal || v == ManStart;
        if (walkable_[i] && !crateFloor_[i]) freezeSound_ = false;  // a cell the game never writes
        goal_[i] = v == Goal || v == CrateOnGoal;
        if (goal_[i]) goals_.push_back(i), goalBits_.set(i);
        if (v == Crate || v == CrateOnGoal) ++crateCount_;
        if (v == ManStart) manStart_ = i;  // the last one, as the game takes it
        const int c = i % BoardCols, row = i / BoardCols;
        for (int d = 0; d < 4; ++d) {
            const int nc = c + Directions[d].dc, nr = row + Directions[d].dr;
            next_[i][d] = Grid::inside(nc, nr) ? nc + BoardCols * nr : -1;
        }
    }
    for (int i = 0; i < BoardCells; ++i) {
        for (int d = 0; d < 4; ++d)
            if (walkable_[i] && next_[i][d] >= 0 && walkable_[next_[i][d]])
                steps_[i][stepCount_[i]++] = static_cast<std::int16_t>(next_[i][d]);
        if (walkable_[i]) walkableBits_.set(i);
        if (i % BoardCols != 0) notFirstColumn_.set(i);
        if (i % BoardCols != BoardCols - 1) notLastColumn_.set(i);
    }
    if (manStart_ < 0 || goals_.empty()) {
        r.badLevel = true;
        return false;
    }
    exact_ = crateCount_ == static_cast<int>(goals_.size());
    if (static_cast<int>(goals_.size()) > MaxMatch || crateCount_ > MaxMatch) {
        r.badLevel = true;
        return false;
    }
    std::mt19937_64 rng(0x7f4a7c159e3779b9ull);
    for (auto& z : zCrate_) z = rng();
    for (auto& z : zMan_) z = rng();
    computeDistances();
    reachOn_ = features_.reachBound;
    if (reachOn_) computeReachDistances();
    roomOf_.fill(-1);
    if (mode_ == Mode::Fast && features_.goalRooms && exact_ && freezeSound_) findGoalRooms();
    return true;
}

constexpr std::int8_t RoomStuck = -1, RoomDone = -2;

// Goal rooms are the goals' connected groups of three or more; their doors
// the cells beside them that are no goals.
void Search::findGoalRooms() {
    std::array<bool, BoardCells> taken{};
    for (int first : goals_) {
        if (taken[first] || rooms_.size() >= 100) continue;
        GoalRoom room;
        room.cells.push_back(first);
        taken[first] = true;
        for (std::size_t i = 0; i < room.cells.size(); ++i)
            for (int d = 0; d < 4; ++d) {
                const int n = next_[room.cells[i]][d];
                if (n >= 0 && goal_[n] && !taken[n]) taken[n] = true, room.cells.push_back(n);
            }
        if (room.cells.size() < 3 || room.cells.size() > 64) continue;
        std::array<int, BoardCells> depth;
        depth.fill(-1);
        std::vector<int> queue;
        for (int c : room.cells)
            for (int d = 0; d < 4; ++d) {
                const int n = next_[c][d];
                if (n < 0 || goal_[n] || !crateFloor_[n] || depth[n] == 0) continue;
                depth[n] = 0;
                room.doors.push_back(n);
                queue.push_back(n);
            }
        if (room.doors.empty()) continue;
        for (std::size_t i = 0; i < queue.size(); ++i)
            for (int d = 0; d < 4; ++d) {
                const int n = next_[queue[i]][d];
                if (n < 0 || !goal_[n] || depth[n] >= 0) continue;
                depth[n] = depth[queue[i]] + 1;
                queue.push_back(n);
            }
        const auto r = static_cast<std::int8_t>(rooms_.size());
        for (int door : room.doors) room.area.set(door);
        for (std::size_t k = 0; k < room.cells.size(); ++k) {
            room.area.set(room.cells[k]);
            roomOf_[room.cells[k]] = r;
            roomIndex_[room.cells[k]] = static_cast<std::int8_t>(k);
            room.depth.push_back(depth[room.cells[k]]);
        }
        room.full = room.cells.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << room.cells.size()) - 1;
        rooms_.push_back(std::move(room));
    }
    crateQueue_.reserve(BoardCells * 4);
}

// Walls on both sides across direction d.
bool Search::walled(int cell, int d) const {
    const int a = next_[cell][(d + 1) % 4], b = next_[cell][(d + 3) % 4];
    return (a < 0 || !walkable_[a]) && (b < 0 || !walkable_[b]);
}

std::uint64_t Search::roomTaken(const GoalRoom& room, const Bits& crates) const {
    std::uint64_t taken = 0;
    for (std::size_t k = 0; k < room.cells.size(); ++k)
        if (crates.test(room.cells[k])) taken |= std::uint64_t{1} << k;
    return taken;
}

// The goal to fill next when these are taken: the deepest one a crate
// brought to a door can still be pushed to, such that the rest can still be
// filled after it. Worked out once for each set of goals taken, within a
// budget of crate searches; past it a room counts as stuck, which only means
// its pushes are all tried.
int Search::roomTarget(GoalRoom& room, std::uint64_t taken) {
    if (taken == room.full) return RoomDone;
    if (const auto it = room.next.find(taken); it != room.next.end()) return it->second;
    if (room.budget <= 0) return RoomStuck;
    --room.budget;
    const std::uint64_t reach = roomReach(room, taken) & ~taken;
    std::array<int, 64> order{};
    int n = 0;
    for (std::uint64_t bits = reach; bits; bits &= bits - 1) order[n++] = std::countr_zero(bits);
    std::stable_sort(order.begin(), order.begin() + n, [&](int a, int b) { return room.depth[a] > room.depth[b]; });
    std::int8_t found = RoomStuck;
    for (int i = 0; i < n && found == RoomStuck; ++i)
        if (roomTarget(room, taken | std::uint64_t{1} << order[i]) != RoomStuck) found = static_cast<std::int8_t>(order[i]);
    room.next[taken] = found;
    return found;
}

// The room's goals a crate can be pushed to from its doors, the taken goals
// holding crates and nothing else on the board.
std::uint64_t Search::roomReach(GoalRoom& room, std::uint64_t taken) {
    Bits others, visited;
    for (std::size_t k = 0; k < room.cells.size(); ++k)
        if (taken >> k & 1) others.set(room.cells[k]);
    crateArea_ = &room.area;
    pushCrate(others, room.doors.data(), static_cast<int>(room.doors.size()), -1, -1, -1, nullptr, &visited);
    crateArea_ = nullptr;
    return roomTaken(room, visited);
}

// Pushes of one crate, the others standing still: breadth first over the
// crate's cell and the side the man pushed it from. The crate starts on one
// of starts with the man able to walk from man, or, man < 0, from any cell
// beside it that is no goal. Returns the fewest pushes to target, the last
// one in direction targetDir unless that is -1 (the path of (cell,
// direction) pushes in path when asked), or -1; visited gets the cells the
// crate can be brought to.
int Search::pushCrate(const Bits& others, const int* starts, int startCount, int man, int target, int targetDir,
                      std::vector<std::pair<int, int>>* path, Bits* visited) {
    ++crateStamp_;
    crateQueue_.clear();
    auto expand = [&](int x, int manCell, std::int32_t from) {
        ++manStamp_;
        std::array<int, BoardCells>& q = manQueue_;
        int count = 0;
        q[count++] = manCell;
        manSeen_[manCell] = manStamp_;
        for (int i = 0; i < count; ++i) {
            const int c = q[i];
            for (int k = 0; k < stepCount_[c]; ++k) {
                const int n = steps_[c][k];
                if (manSeen_[n] == manStamp_ || n == x || others.test(n)) continue;
                manSeen_[n] = manStamp_;
                q[count++] = n;
            }
        }
        for (int d = 0; d < 4; ++d) {
            const int m = next_[x][(d + 2) % 4], b = next_[x][d];
            if (m < 0 || manSeen_[m] != manStamp_ || b < 0 || !crateFloor_[b] || others.test(b) || (exact_ && dead_[b]) ||
                (crateArea_ && !crateArea_->test(b)))
                continue;
            const int state = 4 * b + d;
            if (crateSeen_[state] == crateStamp_) continue;
            crateSeen_[state] = crateStamp_;
            crateFrom_[state] = from;
            crateQueue_.push_back(state);
        }
    };
    for (int i = 0; i < startCount; ++i) {
        const int x = starts[i];
        if (others.test(x)) continue;
        if (visited) visited->set(x);
        if (x == target) return 0;
        if (man >= 0) {
            expand(x, man, -1);
            continue;
        }
        for (int d = 0; d < 4; ++d) {
            const int m = next_[x][d];
            if (m >= 0 && walkable_[m] && !goal_[m] && !others.test(m)) expand(x, m, -1);
        }
    }
    for (std::size_t head = 0; head < crateQueue_.size(); ++head) {
        const int state = crateQueue_[head];
        const int x = state / 4, d = state % 4;
        if (visited) visited->set(x);
        if (x == target && (targetDir < 0 || d == targetDir)) {
            int pushes = 0;
            for (int s = state; s >= 0; s = crateFrom_[s]) ++pushes;
            if (path) {
                path->assign(static_cast<std::size_t>(pushes), {0, 0});
                int k = pushes;
                for (int s = state; s >= 0; s = crateFrom_[s])
                    (*path)[static_cast<std::size_t>(--k)] = {next_[s / 4][(s % 4 + 2) % 4], s % 4};
            }
            return pushes;
        }
        expand(x, next_[x][(d + 2) % 4], state);
    }
    return -1;
}

// Pushes a lone crate needs from each cell to each goal, the man free to go
// anywhere: a crate at p moves to p + d when the man can stand at p - d.
void Search::computeDistances() {
    dist_.assign(goals_.size(), {});
    std::array<int, BoardCells> queue{};
    for (std::size_t g = 0; g < goals_.size(); ++g) {
        auto& dist = dist_[g];
        dist.fill(NoPath);
        int head = 0, tail = 0;
        dist[goals_[g]] = 0;
        queue[tail++] = goals_[g];
        while (head < tail) {
            const int c = queue[head++];
            for (int d = 0; d < 4; ++d) {
                const int p = next_[c][(d + 2) % 4];  // the crate came from p, pushed in direction d
                if (p < 0 || !crateFloor_[p] || dist[p] != NoPath) continue;
                const int man = next_[p][(d + 2) % 4];
                if (man < 0 || !walkable_[man]) continue;
                dist[p] = static_cast<std::uint16_t>(dist[c] + 1);
                queue[tail++] = p;
            }
        }
    }
    for (int i = 0; i < BoardCells; ++i) {
        bool reaches = false;
        for (const auto& dist : dist_) reaches |= dist[i] != NoPath;
        dead_[i] = crateFloor_[i] && !reaches;
    }
}

// Pushes a lone crate needs from cell to the goal, the man where he is: with
// the man's reach, only from the sides of the crate he can get to without
// passing it (other crates can only stand in his way more), else from
// wherever he likes.
std::uint16_t Search::pushesNeeded(std::size_t goal, int cell, int man) const {
    if (!reachOn_ || cell == goals_[goal]) return dist_[goal][cell];
    const auto& area = side_[static_cast<std::size_t>(cell)];
    const std::uint8_t mine = areaOf_[static_cast<std::size_t>(cell) * BoardCells + static_cast<std::size_t>(man)];
    std::uint16_t best = NoPath;
    for (int s = 0; s < 4; ++s)
        if (area[static_cast<std::size_t>(s)] != 0 && area[static_cast<std::size_t>(s)] == mine)
            best = std::min(best, reachDist_[goal][static_cast<std::size_t>(4 * cell + s)]);
    return best;
}

// For every cell a crate may stand on: which area of the board each cell
// lies in with that one crate on it, and the pushes from each side of it to
// each goal, backwards from the goals, the man walking round the crate only
// where the board lets him.
void Search::computeReachDistances() {
    areaOf_.assign(static_cast<std::size_t>(BoardCells) * BoardCells, 0);
    side_.assign(BoardCells, {0, 0, 0, 0});
    std::array<int, BoardCells> queue{};
    for (int x = 0; x < BoardCells; ++x) {
        if (!crateFloor_[x]) continue;
        std::uint8_t* label = &areaOf_[static_cast<std::size_t>(x) * BoardCells];
        std::uint8_t next = 0;
        for (int start = 0; start < BoardCells; ++start) {
            if (!walkable_[start] || start == x || label[start] != 0) continue;
            if (next == 255) {
                reachOn_ = false;  // more areas than labels: the plain distances do
                return;
            }
            ++next;
            int head = 0, tail = 0;
            queue[tail++] = start;
            label[start] = next;
            while (head < tail) {
                const int c = queue[head++];
                for (int k = 0; k < stepCount_[c]; ++k) {
                    const int n = steps_[c][k];
                    if (n == x || label[n] != 0) continue;
                    label[n] = next;
                    queue[tail++] = n;
                }
            }
        }
        for (int s = 0; s < 4; ++s) {
            const int m = next_[x][s];
            side_[static_cast<std::size_t>(x)][static_cast<std::size_t>(s)] = m >= 0 && walkable_[m] ? label[m] : 0;
        }
    }
    reachDist_.assign(goals_.size(), std::vector<std::uint16_t>(BoardCells * 4, NoPath));
    std::vector<int> states;
    states.reserve(BoardCells * 4);
    for (std::size_t g = 0; g < goals_.size(); ++g) {
        auto& dist = reachDist_[g];
        states.clear();
        const int goal = goals_[g];
        for (int s = 0; s < 4; ++s)
            if (side_[static_cast<std::size_t>(goal)][static_cast<std::size_t>(s)] != 0) {
                dist[static_cast<std::size_t>(4 * goal + s)] = 0;
                states.push_back(4 * goal + s);
            }
        for (std::size_t head = 0; head < states.size(); ++head) {
            const int x = states[head] / 4, s = states[head] % 4;
            // the crate came from y, the man's cell now, pushed away from side s
            const int y = next_[x][s];
            if (y < 0 || !crateFloor_[y]) continue;
            const int m0 = next_[y][s];
            if (m0 < 0 || !walkable_[m0]) continue;
            const std::uint8_t from = side_[static_cast<std::size_t>(y)][static_cast<std::size_t>(s)];
            for (int t = 0; t < 4; ++t) {
                if (side_[static_cast<std::size_t>(y)][static_cast<std::size_t>(t)] != from) continue;
                auto& d = dist[static_cast<std::size_t>(4 * y + t)];
                if (d != NoPath) continue;
                d = static_cast<std::uint16_t>(dist[static_cast<std::size_t>(states[head])] + 1);
                states.push_back(4 * y + t);
            }
        }
    }
}

// The man's area in the order he reaches it, nearest first: the order the
// pushes out of it are tried in.
void Search::flood(const Bits& crates, int start) {
    ++stamp_;
    reachCount_ = 0;
    reach_[reachCount_++] = start;
    seen_[start] = stamp_;
    topLeft_ = start;
    for (int q = 0; q < reachCount_; ++q) {
        const int c = reach_[q];
        for (int k = 0; k < stepCount_[c]; ++k) {
            const int n = steps_[c][k];
            if (seen_[n] == stamp_ || crates.test(n)) continue;
            seen_[n] = stamp_;
            reach_[reachCount_++] = n;
            if (n < topLeft_) topLeft_ = n;
        }
    }
}

// Only the top-left cell of the man's area, for naming a position: the area
// grown a ring at a time on whole words, each round adding the free cells
// beside it in all four directions at once.
int Search::topLeftOf(const Bits& crates, int start) const {
    Bits free;
    for (int w = 0; w < Words; ++w) free.w[w] = walkableBits_.w[w] & ~crates.w[w];
    Bits area;
    area.set(start);
    while (true) {
        bool grew = false;
        Bits grown;
        for (int w = 0; w < Words; ++w) {
            const std::uint64_t x = area.w[w];
            const std::uint64_t lower = w > 0 ? area.w[w - 1] : 0, upper = w + 1 < Words ? area.w[w + 1] : 0;
            const std::uint64_t right = (x << 1 | lower >> 63) & notFirstColumn_.w[w];
            const std::uint64_t left = (x >> 1 | upper << 63) & notLastColumn_.w[w];
            const std::uint64_t down = x << BoardCols | lower >> (64 - BoardCols);
            const std::uint64_t up = x >> BoardCols | upper << (64 - BoardCols);
            grown.w[w] = x | ((right | left | down | up) & free.w[w]);
            grew |= grown.w[w] != x;
        }
        if (!grew) break;
        area = grown;
    }
    for (int w = 0; w < Words; ++w)
        if (area.w[w]) return 64 * w + std::countr_zero(area.w[w]);
    return start;
}

int Search::lowerBound(const Bits& crates, int man) const {
    std::array<int, MaxMatch> cells{};
    int k = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
            cells[static_cast<std::size_t>(k++)] = 64 * w + std::countr_zero(bits);
    const int rows = static_cast<int>(goals_.size());
    std::array<std::uint16_t, MaxMatch * MaxMatch> cost;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < k; ++c)
            cost[static_cast<std::size_t>(r * k + c)] = pushesNeeded(static_cast<std::size_t>(r), cells[static_cast<std::size_t>(c)], man);
    return minCostAssignment(cost.data(), rows, k);
}

void Search::boundParent(const Bits& crates, int man) {
    std::array<int, MaxMatch> cells{};
    int k = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1) {
            const int cell = 64 * w + std::countr_zero(bits);
            column_[static_cast<std::size_t>(cell)] = k;
            cells[static_cast<std::size_t>(k++)] = cell;
        }
    const int rows = static_cast<int>(goals_.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < k; ++c)
            parentCost_[static_cast<std::size_t>(r * k + c)] = pushesNeeded(static_cast<std::size_t>(r), cells[static_cast<std::size_t>(c)], man);
    parentBound_.solve(parentCost_.data(), rows, k);
}

int Search::boundChild(int from, int to, int man) const {
    std::array<std::uint16_t, MaxMatch> column;
    for (std::size_t r = 0; r < goals_.size(); ++r) column[r] = pushesNeeded(r, to, man);
    return parentBound_.columnChanged(column_[from], column.data());
}

bool Search::solved(const Bits& crates) const {
    int on = 0;
    for (int w = 0; w < Words; ++w)
        on += std::popcount(crates.w[static_cast<std::size_t>(w)] & goalBits_.w[static_cast<std::size_t>(w)]);
    return on == static_cast<int>(goals_.size());
}

// A crate that can move along neither axis, now or ever: walls, dead cells,
// or crates that are stuck themselves (the crate in question counting as a
// wall while they are looked at).
bool Search::axisBlocked(const Bits& crates, int c, int axis) {
    const int a = next_[c][axis], b = next_[c][axis + 2];
    auto wall = [&](int x) { return x < 0 || !crateFloor_[x] || tempWall_[x]; };
    if (wall(a) || wall(b)) return true;
    if (exact_ && dead_[a] && dead_[b]) return true;
    if (crates.test(a) && frozen(crates, a)) return true;
    if (crates.test(b) && frozen(crates, b)) return true;
    return false;
}

bool Search::frozen(const Bits& crates, int c) {
    tempWall_[c] = true;
    const bool stuck = axisBlocked(crates, c, 0) && axisBlocked(crates, c, 1);
    tempWall_[c] = false;
    return stuck;
}

// After a push onto b: a crate frozen off its goal can never be placed.
bool Search::pushDeadlocks(const Bits& crates, int b) {
    if (!exact_ || !freezeSound_) return false;
    if (!goal_[b]) return frozen(crates, b);
    if (!frozen(crates, b)) return false;
    for (int d = 0; d < 4; ++d) {
        const int n = next_[b][d];
        if (n >= 0 && crates.test(n) && !goal_[n] && frozen(crates, n)) return true;
    }
    return false;
}

// A corral is an area the man cannot reach, shut off by its own crates. Until
// one of its crates moves nothing inside it changes, and the man can get at
// its crates only from his present area, since every cell next to them is
// either his or the corral's. When none of its crates can be pushed out
// towards the man (pushes onto dead cells, or into a freeze among the
// corral's own crates, do not count: nothing outside can undo those) the
// first push of any solution that touches the corral goes into it, and it
// can be made now as well as later without a push more. So only the pushes
// into one such corral need trying, and a corral that needs work but takes
// no push at all can never be finished. Returns the label of the corral
// whose pushes are to be tried, 0 for none, or CorralDeadlocked.
std::uint32_t Search::chooseCorral(const Bits& crates, const std::array<int, BoardCells>& area, int areaCount) {
    const std::uint32_t mine = stamp_;  // the man's area, as the last flood marked it
    const std::uint32_t base = corralLabel_;
    std::uint32_t best = 0;
    int bestPushes = 0;
    Bits bestCrates;
    for (int q = 0; q < areaCount; ++q) {
        for (int d0 = 0; d0 < 4; ++d0) {
            const int start = next_[area[q]][d0];
            if (start < 0 || !crates.test(start) || corralMark_[start] > base) continue;
            const std::uint32_t label = ++corralLabel_;
            int count = 0;
            corralCells_[count++] = start;
            corralMark_[start] = label;
            bool work = false;
            Bits own;
            for (int i = 0; i < count; ++i) {
                const int x = corralCells_[i];
                if (crates.test(x)) {
                    own.set(x);
                    work |= !goal_[x];
                } else {
                    work |= goal_[x];
                }
                for (int d = 0; d < 4; ++d) {
                    const int n = next_[x][d];
                    if (n < 0 || !walkable_[n] || seen_[n] == mine || corralMark_[n] == label) continue;
                    corralMark_[n] = label;
                    corralCells_[count++] = n;
                }
            }
            if (!work) continue;
            int inward = 0;
            bool outward = false;
            for (int i = 0; i < count && !outward; ++i) {
                const int c = corralCells_[i];
                if (!crates.test(c)) continue;
                for (int d = 0; d < 4; ++d) {
                    const int m = next_[c][(d + 2) % 4];
                    const int b = next_[c][d];
                    if (m < 0 || seen_[m] != mine || b < 0 || !crateFloor_[b] || crates.test(b) || dead_[b]) continue;
                    Bits moved = own;
                    moved.reset(c);
                    moved.set(b);
                    if (pushDeadlocks(moved, b)) continue;
                    if (seen_[b] == mine) {
                        outward = true;
                        break;
                    }
                    ++inward;
                }
            }
            if (outward) continue;
            if (inward == 0) return CorralDeadlocked;
            if (best == 0 || inward < bestPushes) best = label, bestPushes = inward, bestCrates = own;
        }
    }
    if (best != 0 && bestCrates.count() <= SubCrates && corralDeadlocked(bestCrates, area[0])) return CorralDeadlocked;
    return best;
}

// Whether the corral's crates, alone on the board, can never all stand on
// goals: then with the other crates back in the way they cannot either. The
// answer is kept, and a search that runs out of its budget says no.
bool Search::corralDeadlocked(const Bits& corralCrates, int man) {
    const int topLeft = topLeftOf(corralCrates, man);
    std::uint64_t key = zMan_[topLeft];
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = corralCrates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
            key ^= zCrate_[static_cast<std::size_t>(64 * w + std::countr_zero(bits))];
    CacheEntry& e = corralCache_[key & (CorralCacheSize - 1)];
    if (e.key == key && e.deadlocked != 0) return e.deadlocked == 1;
    const bool dead = subSearchFails(corralCrates, topLeft);
    if (dead && patternsOn_) learnPattern(corralCrates, topLeft);
    e = CacheEntry{key, static_cast<std::uint8_t>(dead ? 1 : 2)};
    return dead;
}

// Depth first over pushes of the given crates; true only when every
// position was tried and none has them all on goals.
bool Search::subSearchFails(const Bits& start, int man) {
    const std::size_t mask = subTable_.size() - 1;
    std::fill(subTable_.begin(), subTable_.end(), 0u);
    sub_.clear();
    subStack_.clear();
    auto keyOf = [&](const Bits& b, int m) {
        std::uint64_t k = static_cast<std::uint64_t>(m) * 0x9e3779b97f4a7c15ull;
        for (auto w : b.w) k = (k ^ w) * 0xff51afd7ed558ccdull;
        return k ^ (k >> 31);
    };
    auto add = [&](const Bits& b, int m) {
        for (std::size_t h = keyOf(b, m) & mask;; h = (h + 1) & mask) {
            const std::uint32_t v = subTable_[h];
            if (v == 0) {
                sub_.push_back(SubNode{b, static_cast<std::uint16_t>(m)});
                subTable_[h] = static_cast<std::uint32_t>(sub_.size());
                subStack_.push_back(static_cast<std::uint32_t>(sub_.size() - 1));
                return;
            }
            if (sub_[v - 1].man == m && sub_[v - 1].crates == b) return;
        }
    };
    auto placed = [&](const Bits& b) {
        for (int w = 0; w < Words; ++w)
            if (b.w[static_cast<std::size_t>(w)] & ~goalBits_.w[static_cast<std::size_t>(w)]) return false;
        return true;
    };
    if (placed(start)) return false;
    add(start, man);
    while (!subStack_.empty()) {
        const SubNode node = sub_[subStack_.back()];
        subStack_.pop_back();
        flood(node.crates, node.man);
        std::array<int, BoardCells> area;
        const int areaCount = reachCount_;
        std::copy(reach_.begin(), reach_.begin() + areaCount, area.begin());
        for (int q = 0; q < areaCount; ++q) {
            const int m = area[q];
            for (int d = 0; d < 4; ++d) {
                const int c = next_[m][d];
                if (c < 0 || !node.crates.test(c)) continue;
                const int b = next_[c][d];
                if (b < 0 || !crateFloor_[b] || node.crates.test(b) || dead_[b]) continue;
                Bits child = node.crates;
                child.reset(c);
                child.set(b);
                if (pushDeadlocks(child, b)) continue;
                if (placed(child)) return false;
                if (sub_.size() >= SubBudget) return false;
                add(child, topLeftOf(child, c));
            }
        }
    }
    return true;
}

void Search::learnPattern(const Bits& crates, int man) {
    if (patterns_.size() >= MaxPatterns) return;
    flood(crates, man);
    Pattern p{crates, {}};
    for (int i = 0; i < reachCount_; ++i) p.man.set(reach_[i]);
    const auto id = static_cast<std::uint32_t>(patterns_.size());
    patterns_.push_back(p);
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
            patternsAt_[static_cast<std::size_t>(64 * w + std::countr_zero(bits))].push_back(id);
}

// Only the patterns with the crate just moved: had one without it matched,
// the position before the push would have matched it too, for the man stood
// beside that crate, in the same area of the pattern's board.
bool Search::patternDead(const Bits& crates, int moved, int man) const {
    for (const std::uint32_t id : patternsAt_[static_cast<std::size_t>(moved)]) {
        const Pattern& p = patterns_[id];
        if (!p.man.test(man)) continue;
        bool all = true;
        for (int w = 0; w < Words && all; ++w)
            all = (p.crates.w[static_cast<std::size_t>(w)] & ~crates.w[static_cast<std::size_t>(w)]) == 0;
        if (all) return true;
    }
    return false;
}

// Every pair of crates side by side or corner to corner along the walls, for
// each area the man may push them from, tried alone on the board before the
// search. Out in the open a pair is seldom lost and the search to show it
// would be long.
void Search::precomputePatterns() {
    constexpr int Later[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};  // right, down and the two diagonals down
    auto byWall = [&](int cell) {
        for (int d = 0; d < 4; ++d)
            if (next_[cell][d] < 0 || !walkable_[next_[cell][d]]) return true;
        return false;
    };
    std::array<std::uint32_t, BoardCells> tried{};
    std::uint32_t pair = 0;
    for (int a = 0; a < BoardCells; ++a) {
        if (!crateFloor_[a] || dead_[a]) continue;
        for (const auto& [dc, dr] : Later) {
            const int col = a % BoardCols + dc, row = a / BoardCols + dr;
            if (!Grid::inside(col, row)) continue;
            const int b = col + BoardCols * row;
            if (!crateFloor_[b] || dead_[b] || (goal_[a] && goal_[b]) || !byWall(a) || !byWall(b)) continue;
            Bits two;
            two.set(a);
            two.set(b);
            if (pushDeadlocks(two, a) || pushDeadlocks(two, b)) continue;  // the freeze test sees these already
            ++pair;
            for (const int c : {a, b})
                for (int d = 0; d < 4; ++d) {
                    const int m = next_[c][d];
                    if (m < 0 || !walkable_[m] || two.test(m)) continue;
                    const int top = topLeftOf(two, m);
                    if (tried[top] == pair) continue;
                    tried[top] = pair;
                    if (subSearchFails(two, top)) learnPattern(two, top);
                }
        }
    }
}

std::uint32_t Search::find(std::uint64_t key, std::uint64_t crateKey, const Bits& crates, std::uint16_t man) const {
    const std::size_t mask = tableSize_ - 1;
    for (std::size_t h = key & mask;; h = (h + 1) & mask) {
        const std::uint32_t v = table_[h];
        if (v == 0) return None;
        const Node& n = nodes_[v - 1];
        if (n.man == man && (compact_ ? n.crateKey == crateKey : crateSets_[v - 1] == crates)) return v - 1;
    }
}

// The crates of a position: kept whole, or replayed from the nearest
// position up its parents whose crates are still remembered.
Bits Search::cratesOf(std::uint32_t idx) {
    if (!compact_) return crateSets_[idx];
    chain_.clear();
    Bits b = start_;
    for (std::uint32_t i = idx; i != 0; i = nodes_[i].parent) {
        const std::size_t slot = i & (CrateCacheSize - 1);
        if (cacheTag_[slot] == i + 1) {
            b = cacheCrates_[slot];
            break;
        }
        chain_.push_back(i);
    }
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        const Node& n = nodes_[*it];
        b.reset(n.pushFrom);
        b.set(n.pushTo);
    }
    const std::size_t slot = idx & (CrateCacheSize - 1);
    cacheTag_[slot] = idx + 1;
    cacheCrates_[slot] = b;
    return b;
}

void Search::insertKey(std::uint64_t key, std::uint32_t idx) {
    const std::size_t mask = tableSize_ - 1;
    std::size_t h = key & mask;
    while (table_[h] != 0) h = (h + 1) & mask;
    table_[h] = idx + 1;
}

std::size_t Search::bytesInUse() const {
    auto blocks = [](std::size_t n, std::size_t size) { return (n + size - 1) / size; };
    const std::size_t cache = compact_ ? CrateCacheSize * (sizeof(Bits) + sizeof(std::uint32_t)) : 0;
    return cache + blocks(nodeCount_, Blocks<Node>::BlockSize) * (Blocks<Node>::BlockBytes + (compact_ ? 0 : Blocks<Bits>::BlockBytes)) +
           blocks(entryCount_, Blocks<Entry>::BlockSize) * Blocks<Entry>::BlockBytes +
           tableSize_ * sizeof(std::uint32_t);
}

// Makes room for one more position, growing the storage and the table
// (kept at most half full) while the memory limit allows.
bool Search::roomForNode() {
    if (nodeCount_ >= None - 1) return false;
    if (nodeCount_ % Blocks<Node>::BlockSize == 0) {
        const std::size_t block = Blocks<Node>::BlockBytes + (compact_ ? 0 : Blocks<Bits>::BlockBytes);
        if (bytesInUse() + block > limits_.memoryBytes) return false;
        if (nodes_.capacity() <= nodeCount_ && !nodes_.addBlock()) return false;
        if (!compact_ && crateSets_.capacity() <= nodeCount_ && !crateSets_.addBlock()) return false;
    }
    if (2 * (nodeCount_ + 1) > tableSize_) {
        if (bytesInUse() + tableSize_ * sizeof(std::uint32_t) > limits_.memoryBytes) return false;
        try {
            table_.assign(2 * tableSize_, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        tableSize_ *= 2;
        for (std::size_t i = 0; i < nodeCount_; ++i)
            insertKey(nodes_[i].crateKey ^ zMan_[nodes_[i].man], static_cast<std::uint32_t>(i));
    }
    return true;
}

bool Search::roomForEntry() {
    if (entryCount_ % Blocks<Entry>::BlockSize != 0) return true;
    if (bytesInUse() + Blocks<Entry>::BlockBytes > limits_.memoryBytes) return false;
    if (entries_.capacity() <= entryCount_ && !entries_.addBlock()) return false;
    return true;
}

bool Search::enqueue(std::uint32_t node, std::uint16_t g, int priority) {
    std::uint32_t e = 0;
    if (freeEntry_ != 0) {
        e = freeEntry_ - 1;
        freeEntry_ = entries_[e].next;
    } else {
        if (!roomForEntry()) {
            memoryOut_ = true;
            return false;
        }
        e = static_cast<std::uint32_t>(entryCount_++);
    }
    priority = std::clamp(priority, 0, static_cast<int>(buckets_.size()) - 1);
    entries_[e] = Entry{node, buckets_[static_cast<std::size_t>(priority)], g};
    buckets_[static_cast<std::size_t>(priority)] = e + 1;
    cursor_ = std::min(cursor_, priority);
    return true;
}

// Walks the man along shortest paths between the pushes and replays every
// step through the game's rules. A push that carried its crate further (a
// macro push) is laid out again as the fewest single pushes of that crate
// alone, the others standing where the replay has them.
std::string Search::movesTo(std::uint32_t idx, int& pushes, bool toSolved) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t i = idx; nodes_[i].parent != None; i = nodes_[i].parent) chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    pushes = 0;
    PlayPosition pos = setUpPosition(layout_);
    std::array<int, BoardCells> prev{};
    std::array<int, BoardCells> queue{};
    std::vector<std::pair<int, int>> plan;  // (crate cell, direction)
    for (const std::uint32_t i : chain) {
        const Node& n = nodes_[i];
        plan.clear();
        if (n.pushDir < 4) {
            plan.emplace_back(n.pushFrom, n.pushDir);
        } else {
            Bits others;
            for (int c = 0; c < BoardCells; ++c) {
                const auto v = pos.board.raw(c);
                if ((v == Crate || v == CrateOnGoal) && c != n.pushFrom) others.set(c);
            }
            const int to = others.test(n.pushTo) ? -1 : n.pushTo;
            const int from = n.pushFrom;
            // a crate sent into a goal room went by the room's own cells
            if (n.pushDir >= 8 && to >= 0 && roomOf_[to] >= 0) crateArea_ = &rooms_[static_cast<std::size_t>(roomOf_[to])].area;
            const int found = to < 0 ? -1
                                     : pushCrate(others, &from, 1, pos.manCol + BoardCols * pos.manRow, to, n.pushDir % 4,
                                                 &plan, nullptr);
            crateArea_ = nullptr;
            if (found < 0) return {};
        }
        for (const auto& [crate, dir] : plan) {
            const int target = next_[crate][(dir + 2) % 4];
            const int start = pos.manCol + BoardCols * pos.manRow;
            prev.fill(-1);
            int head = 0, tail = 0;
            queue[tail++] = start;
            prev[start] = 0;  // marked; the path read back stops before it
            while (head < tail && prev[target] < 0) {
                const int c = queue[head++];
                for (int d = 0; d < 4; ++d) {
                    const int nb = next_[c][d];
                    if (nb < 0 || prev[nb] >= 0) continue;
                    const auto v = pos.board.raw(nb);
                    if (v == Outside || v == Wall || v == Crate || v == CrateOnGoal) continue;
                    prev[nb] = c * 4 + d;
                    queue[tail++] = nb;
                }
            }
            std::string walk;
            for (int c = target; c != start;) {
                const int p = prev[c];
                if (p < 0) return {};
                walk.push_back(Directions[p % 4].digit);
                c = p / 4;
            }
            std::reverse(walk.begin(), walk.end());
            walk.push_back(Directions[dir].digit);
            for (char ch : walk)
                if (!playMove(pos, ch)) return {};
            ++pushes;
        }
    }
    return !toSolved || isSolved(pos.board, pos.goalCount) ? pos.moveHistory : std::string{};
}

// The moves to the open positions the search would have taken next, the
// most promising first.
std::vector<std::string> Search::bestOpenMoves() {
    std::vector<std::string> best;
    for (std::size_t p = static_cast<std::size_t>(std::max(cursor_, 0)); p < buckets_.size() && best.size() < FrontierSize; ++p)
        for (std::uint32_t e = buckets_[p]; e != 0 && best.size() < FrontierSize; e = entries_[e - 1].next) {
            const Node& n = nodes_[entries_[e - 1].node];
            if (n.closed || entries_[e - 1].g != n.g) continue;
            int pushes = 0;
            best.push_back(movesTo(entries_[e - 1].node, pushes, false));
        }
    return best;
}

Result Search::run() {
    Result r;
    const auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    auto finish = [&](Verdict v) {
        r.verdict = v;
        r.seconds = elapsed();
        r.memoryLimitHit = memoryOut_;
        if (v == Verdict::Unknown && memoryOut_ && mode_ == Mode::Fast && features_.restarts && nodeCount_ > 1)
            frontier_ = bestOpenMoves();
        return r;
    };
    if (!prepare(r)) return finish(Verdict::Unknown);
    if (crateCount_ < static_cast<int>(goals_.size())) return finish(Verdict::Unsolvable);

    Bits start;
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = layout_.raw(i);
        if (v == Crate || v == CrateOnGoal) start.set(i);
    }
    if (solved(start)) return finish(Verdict::Solved);

    compact_ = features_.compact && mode_ == Mode::Fast;
    start_ = start;
    if (compact_) {
        cacheTag_.assign(CrateCacheSize, 0);
        cacheCrates_.resize(CrateCacheSize);
    }
    tableSize_ = 4096;
    table_.assign(tableSize_, 0);
    if (!roomForNode()) {
        memoryOut_ = true;
        return finish(Verdict::Unknown);
    }
    buckets_.assign(1 << 15, 0);
    cursor_ = static_cast<int>(buckets_.size());
    // corrals are judged by whether their crates can reach goals, which
    // says something only when every crate must end on one
    const bool corrals = exact_;
    if (corrals) {
        sub_.reserve(SubBudget);
        subStack_.reserve(SubBudget);
        subTable_.assign(std::bit_ceil(2 * SubBudget), 0);
        corralCache_.assign(CorralCacheSize, CacheEntry{0, 0});
        patternsOn_ = features_.patterns && freezeSound_;
    }

    const bool tunnels = mode_ == Mode::Fast && features_.tunnels;
    const int h0 = lowerBound(start, manStart_);
    if (h0 >= NoPath) return finish(Verdict::Unsolvable);
    flood(start, manStart_);
    std::uint64_t startKey = 0;
    for (int i = 0; i < BoardCells; ++i)
        if (start.test(i)) startKey ^= zCrate_[i];
    nodes_[0] = Node{startKey, None, static_cast<std::uint16_t>(topLeft_), 0, static_cast<std::uint16_t>(h0), 0, 0, 0, 0};
    if (!compact_) crateSets_[0] = start;
    nodeCount_ = 1;
    insertKey(startKey ^ zMan_[topLeft_], 0);
    enqueue(0, 0, priority(0, h0));

    while (true) {
        while (cursor_ < static_cast<int>(buckets_.size()) && buckets_[static_cast<std::size_t>(cursor_)] == 0) ++cursor_;
        if (cursor_ >= static_cast<int>(buckets_.size())) break;
        const std::uint32_t e = buckets_[static_cast<std::size_t>(cursor_)] - 1;
        const Entry popped = entries_[e];
        buckets_[static_cast<std::size_t>(cursor_)] = popped.next;
        if (compact_) {
            entries_[e].next = freeEntry_;
            freeEntry_ = e + 1;
        }
        const std::uint32_t idx = popped.node;
        Node& cur = nodes_[idx];
        if (cur.closed || popped.g != cur.g) continue;
        cur.closed = 1;
        if ((++r.nodes & 255) == 0 && elapsed() > limits_.seconds) {
            r.timeLimitHit = true;
            return finish(Verdict::Unknown);
        }
        if (limits_.nodes != 0 && r.nodes > limits_.nodes) {
            r.nodeLimitHit = true;
            return finish(Verdict::Unknown);
        }
        // a level solved in a few positions is not worth the pairs' searches
        if (patternsOn_ && r.nodes == PairsAfter) precomputePatterns();
        const Bits crates = cratesOf(idx);
        const std::uint64_t crateKey = cur.crateKey;
        const std::uint16_t g = static_cast<std::uint16_t>(cur.g + 1);
        flood(crates, cur.man);
        // the reach list is overwritten by the floods below: keep a copy
        std::array<int, BoardCells> area;
        const int areaCount = reachCount_;
        std::copy(reach_.begin(), reach_.begin() + areaCount, area.begin());
        const std::uint32_t corral = corrals ? chooseCorral(crates, area, areaCount) : 0;
        if (corral == CorralDeadlocked) continue;
        boundParent(crates, cur.man);
        // each room's next goal to fill, or whether it is done or stuck
        for (std::size_t k = 0; k < rooms_.size(); ++k)
            roomState_[k] = static_cast<std::int8_t>(roomTarget(rooms_[k], roomTaken(rooms_[k], crates)));
        Bits macroTried;
        for (int q = 0; q < areaCount; ++q) {
            const int m = area[q];
            for (int d = 0; d < 4; ++d) {
                const int c = next_[m][d];
                if (c < 0 || !crates.test(c) || (corral != 0 && corralMark_[c] != corral)) continue;
                const int b = next_[c][d];
                if (b < 0 || !crateFloor_[b] || crates.test(b) || (exact_ && dead_[b])) continue;
                // what this push becomes: itself, or a run of pushes of the same crate
                struct Move {
                    int to, manCell;
                    std::uint8_t dir;
                    std::uint16_t g;
                };
                Move move{b, c, static_cast<std::uint8_t>(d), g};
                if (!rooms_.empty()) {
                    // a room that can still be filled in order keeps its crates, and
                    // a crate that enters it goes straight on to the goal next in turn
                    const int rc = roomOf_[c], rb = roomOf_[b];
                    if (rc >= 0 && roomState_[static_cast<std::size_t>(rc)] != RoomStuck) {
                        restricted_ = true;
                        continue;
                    }
                    if (rb >= 0 && rc < 0 && roomState_[static_cast<std::size_t>(rb)] != RoomStuck) {
                        restricted_ = true;
                        const int next = roomState_[static_cast<std::size_t>(rb)];
                        if (next < 0 || macroTried.test(c)) continue;
                        macroTried.set(c);
                        GoalRoom& room = rooms_[static_cast<std::size_t>(rb)];
                        Bits others = crates;
                        others.reset(c);
                        crateArea_ = &room.area;
                        const int pushes = pushCrate(others, &c, 1, area[0], room.cells[static_cast<std::size_t>(next)], -1,
                                                     &macroPath_, nullptr);
                        crateArea_ = nullptr;
                        // the crate is pushed in later, from where it reaches that goal
                        if (pushes <= 0) continue;
                        move = Move{room.cells[static_cast<std::size_t>(next)], macroPath_.back().first,
                                        static_cast<std::uint8_t>(8 + macroPath_.back().second),
                                        static_cast<std::uint16_t>(std::min<std::size_t>(cur.g + macroPath_.size(), 0xffff))};
                    }
                }
                if (tunnels && move.dir < 4) {
                    // in a tunnel, walls either side of the crate and of the man, the
                    // crate goes on until it leaves it or meets a goal
                    int x = b, from = c, steps = 0;
                    while (!goal_[x] && walled(from, d) && walled(x, d)) {
                        const int y = next_[x][d];
                        if (y < 0 || !crateFloor_[y] || crates.test(y) || (exact_ && dead_[y])) break;
                        from = x, x = y, ++steps;
                    }
                    if (steps > 0) {
                        restricted_ = true;
                        move = Move{x, from, static_cast<std::uint8_t>(4 + d), static_cast<std::uint16_t>(std::min(g + steps, 0xffff))};
                    }
                }
                const auto [to, manCell, dir, gc] = move;
                Bits child = crates;
                child.reset(c);
                child.set(to);
                if (pushDeadlocks(child, to)) continue;
                if (patternsOn_ && patternDead(child, to, manCell)) continue;
                const auto man = static_cast<std::uint16_t>(topLeftOf(child, manCell));
                const std::uint64_t childCrates = crateKey ^ zCrate_[c] ^ zCrate_[to];
                const std::uint64_t key = childCrates ^ zMan_[man];
                const std::uint32_t known = find(key, childCrates, child, man);
                if (known != None) {
                    Node& k = nodes_[known];
                    if (mode_ == Mode::PushOptimal && !k.closed && gc < k.g) {
                        k.g = gc;
                        k.parent = idx;
                        k.pushFrom = static_cast<std::uint16_t>(c);
                        k.pushTo = static_cast<std::uint16_t>(to);
                        k.pushDir = dir;
                        if (!enqueue(known, gc, priority(gc, k.h))) return finish(Verdict::Unknown);
                    }
                    continue;
                }
                const int h = boundChild(c, to, manCell);
                if (h >= NoPath) continue;
                if (!roomForNode()) {
                    memoryOut_ = true;
                    return finish(Verdict::Unknown);
                }
                const auto ni = static_cast<std::uint32_t>(nodeCount_++);
                nodes_[ni] = Node{childCrates, idx, man, gc, static_cast<std::uint16_t>(h),
                                  static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(to), dir, 0};
                if (!compact_) crateSets_[ni] = child;
                insertKey(key, ni);
                if (h == 0 && solved(child)) {
                    // the bound is consistent, so the first solved position met
                    // after its parent is taken from the queue is one of the fewest pushes
                    r.moves = movesTo(ni, r.pushes);
                    return finish(r.moves.empty() ? Verdict::Unknown : Verdict::Solved);
                }
                if (!enqueue(ni, gc, priority(gc, h))) return finish(Verdict::Unknown);
            }
        }
    }
    // a position lost to a key shared with another proves nothing
    if (compact_) restricted_ = true;
    return finish(Verdict::Unsolvable);
}

}  // namespace

namespace {

// What one search leaves of the limits to the next one.
bool elapsedOk(const Result& spent, const Limits& limits) { return spent.seconds < limits.seconds; }

Limits remaining(const Limits& limits, const Result& spent) {
    Limits rest = limits;
    rest.seconds = limits.seconds - spent.seconds;
    if (limits.nodes != 0) rest.nodes = limits.nodes > spent.nodes ? limits.nodes - spent.nodes : 1;
    return rest;
}

Result runOnce(const Grid& layout, Mode mode, const Limits& limits, Workspace& ws, bool& restricted,
               std::vector<std::string>* frontier) {
    Search search(layout, mode, limits, ws);
    Result r = search.run();
    restricted = search.restricted();
    if (frontier) *frontier = search.frontier();
    return r;
}

int countPushes(const Grid& layout, const std::string& moves) {
    int pushes = 0;
    PlayPosition pos = setUpPosition(layout);
    for (char ch : moves) {
        const auto dir = directionForDigit(ch);
        const int col = pos.manCol + (dir ? dir->dc : 0), row = pos.manRow + (dir ? dir->dr : 0);
        const bool crate = Grid::inside(col, row) && (pos.board.at(col, row) == Crate || pos.board.at(col, row) == CrateOnGoal);
        if (!playMove(pos, ch)) break;
        pushes += crate;
    }
    return pushes;
}

// The level as it stands after these moves, the man moved on to a cell of
// his area that is no goal (a level's man never starts on one); the walk
// there is added to the moves. Nothing when his area has no such cell.
std::optional<Grid> levelAfter(const Grid& layout, std::string& moves) {
    PlayPosition pos = setUpPosition(layout);
    for (char ch : moves)
        if (!playMove(pos, ch)) return std::nullopt;
    std::array<int, BoardCells> prev;
    prev.fill(-1);
    std::array<int, BoardCells> queue{};
    const int start = pos.manCol + BoardCols * pos.manRow;
    int head = 0, tail = 0;
    queue[tail++] = start;
    prev[start] = start;
    while (head < tail) {
        const int c = queue[head++];
        if (pos.board.raw(c) == Floor) {
            std::string walk;
            for (int x = c; x != start; x = prev[x] / 4) walk.push_back(Directions[prev[x] % 4].digit);
            std::reverse(walk.begin(), walk.end());
            for (char ch : walk)
                if (!playMove(pos, ch)) return std::nullopt;
            moves += walk;
            Grid g = pos.board;
            g.raw(c) = ManStart;
            return g;
        }
        for (int d = 0; d < 4; ++d) {
            const int col = c % BoardCols + Directions[d].dc, row = c / BoardCols + Directions[d].dr;
            if (!Grid::inside(col, row)) continue;
            const int n = col + BoardCols * row;
            const auto v = pos.board.raw(n);
            if (prev[n] >= 0 || (v != Floor && v != Goal)) continue;
            prev[n] = 4 * c + d;
            queue[tail++] = n;
        }
    }
    return std::nullopt;
}

// Positions the plain search gets before the goal rooms' fixed orders are
// tried: what it solves quickly it still solves as quickly.
constexpr std::uint64_t PlainFirst = 100000;

// The fixed orders leave pushes out, so they come between two searches that
// try them all: a short one first, and the whole one again if the orders run
// dry without a solution.
Result searchAll(const Grid& layout, Mode mode, const Limits& limits, Workspace& ws, std::vector<std::string>& frontier) {
    bool restricted = false;
    Features whole = limits.features;
    whole.goalRooms = false;
    whole.tunnels = false;
    Result r;
    Features last = limits.features;  // what the search that gave r left out
    if (mode == Mode::Fast && whole != limits.features) {
        Limits first = limits;
        first.features = whole;
        first.nodes = limits.nodes != 0 ? std::max<std::uint64_t>(1, limits.nodes / 4) : PlainFirst;
        first.seconds = limits.seconds / 4;
        r = runOnce(layout, mode, first, ws, restricted, &frontier);
        last = whole;
        const bool stoppedByUs =
            r.verdict == Verdict::Unknown && (first.nodes != limits.nodes || !r.nodeLimitHit) && elapsedOk(r, limits);
        if (stoppedByUs) {
            Limits next = remaining(limits, r);
            Result second = runOnce(layout, mode, next, ws, restricted, &frontier);
            second.nodes += r.nodes;
            second.seconds += r.seconds;
            second.memoryLimitHit |= r.memoryLimitHit;
            r = second;
            last = limits.features;
        }
    } else {
        r = runOnce(layout, mode, limits, ws, restricted, &frontier);
    }
    // Only the whole search can prove there is none. It tries every push with
    // compact positions first (a solution fits in less memory), then, if the
    // queue runs dry again, once more with every position kept whole.
    for (Features next = whole; r.verdict == Verdict::Unsolvable && restricted;) {
        if (last == next) next.compact = false;
        Limits rest = remaining(limits, r);
        rest.features = next;
        Result again = runOnce(layout, mode, rest, ws, restricted, &frontier);
        again.nodes += r.nodes;
        again.seconds += r.seconds;
        again.memoryLimitHit |= r.memoryLimitHit;
        r = again;
        last = next;
    }
    return r;
}

}  // namespace

Result solve(const Grid& layout, Mode mode, const Limits& limits) {
    thread_local Workspace ws;
    std::vector<std::string> frontier;
    Result r = searchAll(layout, mode, limits, ws, frontier);
    // Out of memory in fast mode: start again from the most promising open
    // positions, one after another, forgetting the rest. That can no longer
    // prove anything unsolvable, but it can still find a solution.
    if (r.verdict == Verdict::Unknown && r.memoryLimitHit) {
        std::vector<std::string> open(frontier.rbegin(), frontier.rend());  // the best on top
        while (!open.empty() && elapsedOk(r, limits) && (limits.nodes == 0 || r.nodes < limits.nodes)) {
            std::string moves = std::move(open.back());
            open.pop_back();
            const auto from = levelAfter(layout, moves);
            if (!from) continue;
            frontier.clear();
            Result next = searchAll(*from, mode, remaining(limits, r), ws, frontier);
            next.nodes += r.nodes;
            next.seconds += r.seconds;
            next.memoryLimitHit = true;
            if (next.verdict == Verdict::Solved) {
                next.moves = moves + next.moves;
                next.pushes = countPushes(layout, next.moves);
                if (!solves(layout, next.moves)) next.verdict = Verdict::Unknown;
                r = next;
                break;
            }
            next.verdict = Verdict::Unknown;  // a lost position, not a lost level
            r = next;
            for (auto it = frontier.rbegin(); it != frontier.rend(); ++it) open.push_back(moves + *it);
        }
    }
    ws.trim();
    return r;
}

}  // namespace tovrik::solver

#include "solver/pull_search.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "solver/deadlocks.h"
#include "solver/matching.h"
#include "solver/positions.h"

namespace tovrik::solver {

namespace {

// The same lean on the bound as the search from the start.
int priority(int g, int h) { return 5 * h + 4 * g; }

// The searches round a pulled crate: crates at most, positions each, and
// their positions for each of this search's own at most.
constexpr int LocalCrates = 5;
constexpr int LocalRings = 4;  // cells away along the board's lines at most
constexpr std::size_t LocalBudget = 1000;
constexpr std::uint64_t LocalSpendPerPosition = 2;
constexpr std::size_t LocalCacheSize = std::size_t{1} << 14;
constexpr std::size_t MaxPatterns = std::size_t{1} << 15;

}  // namespace

bool PullSearch::start(const Grid& layout, std::size_t memoryBytes, std::uint64_t nodes, const Features& features) {
    memoryBytes_ = memoryBytes;
    after_ = nodes != 0 ? std::min(After, nodes / AfterShare) : After;
    if (!level_.analyse(layout, false) || !level_.exact) return false;
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = layout.raw(i);
        if (v == Crate || v == CrateOnGoal) {
            starts_.push_back(i);
            startBits_.set(i);
        }
    }
    freeze_ = features.pullFreeze && level_.freezeSound;
    learn_ = features.pullPatterns;
    if (learn_) {
        subTable_.assign(std::bit_ceil(2 * LocalBudget), 0);
        localCache_.assign(LocalCacheSize, 0);
    }
    // A pulled crate must still be able to go back to a cell a crate starts
    // on: the pushes of a lone crate from each of those cells, forwards.
    fromStart_.assign(starts_.size(), {});
    std::array<int, BoardCells> queue{};
    for (std::size_t s = 0; s < starts_.size(); ++s) {
        auto& to = fromStart_[s];
        to.fill(NoPath);
        int head = 0, tail = 0;
        to[starts_[s]] = 0;
        queue[tail++] = starts_[s];
        while (head < tail) {
            const int c = queue[head++];
            for (int d = 0; d < 4; ++d) {
                const int n = level_.next[c][d], man = level_.next[c][(d + 2) % 4];
                if (n < 0 || man < 0 || !level_.crateFloor[n] || !level_.walkable[man] || to[n] != NoPath) continue;
                to[n] = static_cast<std::uint16_t>(to[c] + 1);
                queue[tail++] = n;
            }
        }
    }
    for (int i = 0; i < BoardCells; ++i)
        dead_[i] = std::ranges::all_of(fromStart_, [i](const auto& to) { return to[i] == NoPath; });
    cost_.assign(starts_.size() * starts_.size(), 0);
    sizeTable(4096);
    // the solved board, the man in each of the areas its crates leave him
    Bits solved = level_.goalBits;
    const int h = boundOf(solved);
    if (h >= NoPath) return false;
    std::uint64_t key = 0;
    for (const int g : level_.goals) key ^= level_.zCrate[g];
    std::array<bool, BoardCells> seen{};
    for (int i = 0; i < BoardCells; ++i) {
        if (!level_.walkable[i] || solved.test(i) || seen[i]) continue;
        reach_.flood(level_, solved, i);
        for (int q = 0; q < reach_.count; ++q) seen[reach_.cells[q]] = true;
        if (!add(Node{solved, None, static_cast<std::uint16_t>(reach_.topLeft), 0, 0, 0}, h,
                 key ^ level_.zMan[static_cast<std::size_t>(reach_.topLeft)])) return false;
    }
    return !open_.empty();
}

// A crate's column depends on its cell alone: the kept assignment, when
// given, starts from the one solved last in the crates that stand where
// they stood, only the others matched again.
int PullSearch::boundOf(const Bits& crates, Assignment* keep) {
    const int n = static_cast<int>(starts_.size());
    std::array<int, MaxMatch> kept{};
    const std::uint32_t old = columnStamp_;
    if (keep) ++columnStamp_;
    int col = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t x = crates.w[w]; x != 0; x &= x - 1, ++col) {
            const auto cell = static_cast<std::size_t>(64 * w + std::countr_zero(x));
            if (keep) {
                kept[static_cast<std::size_t>(col)] = old != 0 && columnAt_[cell] == old ? columnOf_[cell] : -1;
                columnOf_[cell] = col;
                columnAt_[cell] = columnStamp_;
            }
            for (int r = 0; r < n; ++r) cost_[static_cast<std::size_t>(r * n + col)] = fromStart_[static_cast<std::size_t>(r)][cell];
        }
    return keep ? keep->solveFrom(cost_.data(), n, n, kept.data()) : minCostAssignment(cost_.data(), n, n);
}

std::size_t PullSearch::bytes() const {
    return nodes_.bytes() + table_.size() * sizeof(std::uint32_t) + open_.capacity() * sizeof(Open);
}

std::uint64_t PullSearch::crateKeyOf(const Bits& crates) const {
    std::uint64_t key = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t x = crates.w[static_cast<std::size_t>(w)]; x != 0; x &= x - 1)
            key ^= level_.zCrate[static_cast<std::size_t>(64 * w + std::countr_zero(x))];
    return key;
}

bool PullSearch::add(const Node& node, int h, std::uint64_t key) {
    // a new block, and what the table and the queue may grow to with it
    if (count_ == nodes_.capacity()) {
        const std::size_t more = count_ + nodes_.BlockSize;
        const std::size_t table = std::max(table_.size(), std::bit_ceil(2 * more)) * sizeof(std::uint32_t);
        const std::size_t queue = std::max(open_.capacity(), std::bit_ceil(more)) * sizeof(Open);
        if (nodes_.bytes() + nodes_.BlockBytes + table + queue > memoryBytes_ || !nodes_.addBlock()) {
            memoryOut_ = true;
            return false;
        }
    }
    const auto idx = static_cast<std::uint32_t>(count_++);
    nodes_[idx] = node;
    if (2 * count_ > table_.size()) {
        sizeTable(2 * table_.size());
        for (std::uint32_t i = 0; i < count_; ++i) insertKey(crateKeyOf(nodes_[i].crates()) ^ level_.zMan[nodes_[i].man], i);
    } else {
        insertKey(key, idx);
    }
    open_.push_back({priority(node.g, h), idx});
    std::push_heap(open_.begin(), open_.end());
    return true;
}

void PullSearch::insertKey(std::uint64_t key, std::uint32_t idx) {
    const std::size_t mask = table_.size() - 1;
    std::size_t h = key & mask;
    while (table_[h] != 0) h = (h + 1) & mask;
    table_[h] = tagOf(key) | (idx + 1);
}

void PullSearch::sizeTable(std::size_t slots) {
    std::vector<std::uint32_t>(slots, 0).swap(table_);
    const int indexBits = std::countr_zero(slots);
    indexMask_ = indexBits >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << indexBits) - 1;
}

std::uint32_t PullSearch::find(std::uint64_t key, const Bits& crates, std::uint16_t man) const {
    const std::size_t mask = table_.size() - 1;
    const std::uint32_t tag = tagOf(key);
    for (std::size_t h = key & mask;; h = (h + 1) & mask) {
        const std::uint32_t v = table_[h];
        if (v == 0) return None;
        if ((v & ~indexMask_) != tag) continue;
        const std::uint32_t idx = (v & indexMask_) - 1;
        const Node& n = nodes_[idx];
        if (n.man == man && n.crates() == crates) return idx;
    }
}

// A pull: the man beside a crate steps away from it, the crate following
// into his cell. Read forwards, he pushes it back from where he now stands.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PullSearch::step(const Meets& meets) {
    if (exhausted()) return std::nullopt;
    std::pop_heap(open_.begin(), open_.end());
    const std::uint32_t idx = open_.back().node;
    open_.pop_back();
    const Bits crates = nodes_[idx].crates();
    const std::uint64_t crateKey = crateKeyOf(crates);
    const auto g = static_cast<std::uint16_t>(nodes_[idx].g + 1);
    ++expanded_;
    if (learn_ && learnedLate(idx)) return std::nullopt;
    reach_.flood(level_, crates, nodes_[idx].man);
    std::array<int, BoardCells> area;
    const int areaCount = reach_.count;
    std::copy(reach_.cells.begin(), reach_.cells.begin() + areaCount, area.begin());
    // the man's area kept apart from reach_, which the searches round a
    // pulled crate flood again: each pull's area follows from it
    ++areaStamp_;
    for (int q = 0; q < areaCount; ++q) inArea_[static_cast<std::size_t>(area[q])] = areaStamp_;
    const int areaTopLeft = reach_.topLeft;
    bool bounded = false;
    for (int q = 0; q < areaCount; ++q) {
        const int m = area[q];
        if (!level_.crateFloor[m] || dead_[m]) continue;
        for (int d = 0; d < 4; ++d) {
            const int c = level_.next[m][d], away = level_.next[m][(d + 2) % 4];
            if (c < 0 || away < 0 || !crates.test(c) || !level_.walkable[away] || crates.test(away)) continue;
            Bits child = crates;
            child.reset(c);
            child.set(m);
            // the crate's old cell joins the area, its new one leaves it
            const auto man =
                static_cast<std::uint16_t>(level_.topLeftAfterPush(child, c, m, inArea_, areaStamp_, areaTopLeft, away));
            const std::uint64_t childCrates = crateKey ^ level_.zCrate[c] ^ level_.zCrate[m];
            const std::uint64_t key = childCrates ^ level_.zMan[man];
            if (find(key, child, man) != None) continue;
            if (!bounded) {
                boundOf(crates, &parentBound_);
                bounded = true;
            }
            std::array<std::uint16_t, MaxMatch> column{};
            for (std::size_t r = 0; r < starts_.size(); ++r) column[r] = fromStart_[r][static_cast<std::size_t>(m)];
            const int h = parentBound_.columnChanged(columnOf_[static_cast<std::size_t>(c)], column.data());
            if (h >= NoPath) continue;
            if (freeze_ && frozenOffStart(child, m)) continue;
            if (learn_ && (patternDead(child, m, man) || localDead(child, m, away))) continue;
            if (!add(Node{child, idx, man, g, static_cast<std::uint16_t>(m), static_cast<std::uint8_t>(d)}, h, key))
                return std::nullopt;
            const std::uint32_t known = meets(key, childCrates, child, man);
            if (known != None) return std::pair{known, static_cast<std::uint32_t>(count_ - 1)};
        }
    }
    return std::nullopt;
}

// A crate moves only by a pull, the man stepping back from it along a
// line: the two cells on that side of it must be free. Crates each of which
// has a wall or another of them on one of the two cells of every side are
// stuck together for good; any stuck set the pull onto m made holds m.
bool PullSearch::frozenOffStart(const Bits& crates, int m) const {
    auto open = [&](int x) { return x >= 0 && level_.walkable[x] && !crates.test(x); };
    for (int d = 0; d < 4; ++d) {
        const int n = level_.next[m][d];
        if (open(n) && open(level_.next[n][d])) return false;  // the way it came back, most often
    }
    std::array<int, BoardCells> group;
    int count = 0;
    Bits stuck;
    group[static_cast<std::size_t>(count++)] = m;
    stuck.set(m);
    for (int i = 0; i < count; ++i)
        for (int d = 0; d < 4; ++d)
            for (int n = level_.next[group[static_cast<std::size_t>(i)]][d], k = 0; k < 2 && n >= 0 && level_.walkable[n];
                 ++k, n = level_.next[n][d])
                if (crates.test(n) && !stuck.test(n)) {
                    stuck.set(n);
                    group[static_cast<std::size_t>(count++)] = n;
                }
    auto free = [&](int x) { return x >= 0 && level_.walkable[x] && !stuck.test(x); };
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < count; ++i) {
            const int x = group[static_cast<std::size_t>(i)];
            if (!stuck.test(x)) continue;
            for (int d = 0; d < 4; ++d) {
                const int n = level_.next[x][d];
                if (free(n) && free(level_.next[n][d])) {
                    if (x == m) return false;
                    stuck.reset(x);
                    changed = true;
                    break;
                }
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        const int x = group[static_cast<std::size_t>(i)];
        if (stuck.test(x) && !startBits_.test(x)) return true;
    }
    return false;
}


// Only the patterns with the crate just pulled: had one without it matched,
// the position before the pull would have matched it too.
bool PullSearch::patternDead(const Bits& crates, int moved, int man) const {
    for (const std::uint32_t id : patternsAt_[static_cast<std::size_t>(moved)]) {
        const Pattern& p = patterns_[id];
        if (p.man.test(man) && p.crates.within(crates)) return true;
    }
    return false;
}

// The patterns learned since the position was stored: those before were
// tried on it when it was made.
bool PullSearch::learnedLate(std::uint32_t idx) const {
    const Node& node = nodes_[idx];
    const auto from = std::ranges::upper_bound(learnedAt_, idx) - learnedAt_.begin();
    for (auto id = static_cast<std::size_t>(from); id < patterns_.size(); ++id) {
        const Pattern& p = patterns_[id];
        if (p.man.test(node.man) && p.crates.within(node.crates())) return true;
    }
    return false;
}

bool PullSearch::localDead(const Bits& crates, int m, int man) {
    if (subSpent_ > LocalSpendPerPosition * expanded_) return false;
    std::array<int, LocalCrates> near;
    int count = 0;
    near[static_cast<std::size_t>(count++)] = m;
    Bits group;
    group.set(m);
    // the nearest crates, ring by ring: the crates that wedge a pulled one
    // need not touch it
    const int mc = m % BoardCols, mr = m / BoardCols;
    for (int ring = 1; ring <= LocalRings && count < LocalCrates; ++ring)
        for (int dr = -ring; dr <= ring && count < LocalCrates; ++dr)
            for (const int dc : {ring - std::abs(dr), std::abs(dr) - ring}) {
                const int col = mc + dc, row = mr + dr;
                if (!Grid::inside(col, row) || count == LocalCrates) continue;
                const int n = col + BoardCols * row;
                if (!crates.test(n) || group.test(n)) continue;
                group.set(n);
                near[static_cast<std::size_t>(count++)] = n;
            }
    if (count < 2 || group.within(startBits_)) return false;
    // keyed by the man's own cell: the same group is met again by the same pull
    std::uint64_t key = level_.zMan[man] | 1;
    for (int i = 0; i < count; ++i) key ^= level_.zCrate[static_cast<std::size_t>(near[static_cast<std::size_t>(i)])];
    std::uint64_t& known = localCache_[key & (LocalCacheSize - 1)];
    if (known == key) return false;
    const bool dead = subSearchFails(group, man);
    subSpent_ += sub_.size();
    if (!dead) {
        known = key;
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int x = near[static_cast<std::size_t>(i)];
        if (x == m) continue;
        Bits fewer = group;
        fewer.reset(x);
        const bool still = subSearchFails(fewer, man);
        subSpent_ += sub_.size();
        if (still) group = fewer;
    }
    learnPattern(group, man);
    return true;
}

// The crates alone on the board, pulled every way the man can until each
// stands on a start cell or the positions run out.
bool PullSearch::subSearchFails(const Bits& start, int man) {
    SubPositions seen{sub_, subTable_, subStack_};
    seen.clear(subTable_.size());
    seen.add(start, level_.topLeftOf(start, man));
    std::array<int, BoardCells> area;
    while (!subStack_.empty()) {
        const SubNode node = sub_[subStack_.back()];
        subStack_.pop_back();
        reach_.flood(level_, node.crates, node.man);
        const int areaCount = reach_.count;
        std::copy(reach_.cells.begin(), reach_.cells.begin() + areaCount, area.begin());
        for (int q = 0; q < areaCount; ++q) {
            const int m = area[static_cast<std::size_t>(q)];
            if (!level_.crateFloor[m] || dead_[m]) continue;
            for (int d = 0; d < 4; ++d) {
                const int c = level_.next[m][d], away = level_.next[m][(d + 2) % 4];
                if (c < 0 || away < 0 || !node.crates.test(c) || !level_.walkable[away] || node.crates.test(away)) continue;
                Bits child = node.crates;
                child.reset(c);
                child.set(m);
                if (freeze_ && frozenOffStart(child, m)) continue;
                if (child.within(startBits_)) return false;
                if (sub_.size() >= LocalBudget) return false;
                seen.add(child, level_.topLeftOf(child, away));
            }
        }
    }
    return true;
}

void PullSearch::learnPattern(const Bits& crates, int man) {
    if (patterns_.size() >= MaxPatterns) return;
    reach_.flood(level_, crates, man);
    Pattern p{crates, {}};
    for (int i = 0; i < reach_.count; ++i) p.man.set(reach_.cells[static_cast<std::size_t>(i)]);
    const auto id = static_cast<std::uint32_t>(patterns_.size());
    patterns_.push_back(p);
    learnedAt_.push_back(static_cast<std::uint32_t>(count_));
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t x = crates.w[static_cast<std::size_t>(w)]; x != 0; x &= x - 1)
            patternsAt_[static_cast<std::size_t>(64 * w + std::countr_zero(x))].push_back(id);
}

std::vector<std::pair<int, int>> PullSearch::pushesToGoals(std::uint32_t idx) const {
    std::vector<std::pair<int, int>> pushes;
    for (std::uint32_t i = idx; nodes_[i].parent != None; i = nodes_[i].parent)
        pushes.emplace_back(nodes_[i].crate, nodes_[i].dir);
    return pushes;
}

}  // namespace tovrik::solver

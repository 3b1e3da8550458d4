#include "solver/pull_search.h"

#include <algorithm>

#include "solver/matching.h"
#include "solver/positions.h"

namespace tovrik::solver {

namespace {

// The same lean on the bound as the search from the start.
int priority(int g, int h) { return 5 * h + 4 * g; }

}  // namespace

bool PullSearch::start(const Grid& layout, std::size_t memoryBytes, std::uint64_t nodes) {
    memoryBytes_ = memoryBytes;
    after_ = nodes != 0 ? std::min(After, nodes / AfterShare) : After;
    if (!level_.analyse(layout, false) || !level_.exact) return false;
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = layout.raw(i);
        if (v == Crate || v == CrateOnGoal) starts_.push_back(i);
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
    table_.assign(4096, 0);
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
        if (!add(Node{solved, key, None, static_cast<std::uint16_t>(reach_.topLeft), 0, 0, 0}, h)) return false;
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
    return nodes_.capacity() * sizeof(Node) + table_.size() * sizeof(std::uint32_t) + open_.capacity() * sizeof(Open);
}

bool PullSearch::add(const Node& node, int h) {
    // a vector that grows doubles: count what it would take first
    if (nodes_.size() == nodes_.capacity() &&
        bytes() + std::max<std::size_t>(nodes_.capacity(), 1024) * (sizeof(Node) + sizeof(Open)) > memoryBytes_) {
        memoryOut_ = true;
        return false;
    }
    const auto idx = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    if (2 * nodes_.size() > table_.size()) {
        std::vector<std::uint32_t>(2 * table_.size(), 0).swap(table_);
        for (std::uint32_t i = 0; i < nodes_.size(); ++i) insertKey(nodes_[i].crateKey ^ level_.zMan[nodes_[i].man], i);
    } else {
        insertKey(node.crateKey ^ level_.zMan[node.man], idx);
    }
    open_.push_back({priority(node.g, h), idx});
    std::push_heap(open_.begin(), open_.end());
    return true;
}

void PullSearch::insertKey(std::uint64_t key, std::uint32_t idx) {
    const std::size_t mask = table_.size() - 1;
    std::size_t h = key & mask;
    while (table_[h] != 0) h = (h + 1) & mask;
    table_[h] = idx + 1;
}

std::uint32_t PullSearch::find(std::uint64_t key, const Bits& crates, std::uint16_t man) const {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t h = key & mask;; h = (h + 1) & mask) {
        const std::uint32_t v = table_[h];
        if (v == 0) return None;
        const Node& n = nodes_[v - 1];
        if (n.man == man && n.crates == crates) return v - 1;
    }
}

// A pull: the man beside a crate steps away from it, the crate following
// into his cell. Read forwards, he pushes it back from where he now stands.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PullSearch::step(const Meets& meets) {
    if (exhausted()) return std::nullopt;
    std::pop_heap(open_.begin(), open_.end());
    const std::uint32_t idx = open_.back().node;
    open_.pop_back();
    const Bits crates = nodes_[idx].crates;
    const std::uint64_t crateKey = nodes_[idx].crateKey;
    const auto g = static_cast<std::uint16_t>(nodes_[idx].g + 1);
    reach_.flood(level_, crates, nodes_[idx].man);
    std::array<int, BoardCells> area;
    const int areaCount = reach_.count;
    std::copy(reach_.cells.begin(), reach_.cells.begin() + areaCount, area.begin());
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
            const auto man = static_cast<std::uint16_t>(level_.topLeftOf(child, away));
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
            if (!add(Node{child, childCrates, idx, man, g, static_cast<std::uint16_t>(m), static_cast<std::uint8_t>(d)}, h))
                return std::nullopt;
            const std::uint32_t known = meets(key, childCrates, child, man);
            if (known != None) return std::pair{known, static_cast<std::uint32_t>(nodes_.size() - 1)};
        }
    }
    return std::nullopt;
}

std::vector<std::pair<int, int>> PullSearch::pushesToGoals(std::uint32_t idx) const {
    std::vector<std::pair<int, int>> pushes;
    for (std::uint32_t i = idx; nodes_[i].parent != None; i = nodes_[i].parent)
        pushes.emplace_back(nodes_[i].crate, nodes_[i].dir);
    return pushes;
}

}  // namespace tovrik::solver

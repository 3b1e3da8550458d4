#include "solver/feature_space.h"

#include <algorithm>
#include <bit>

namespace tovrik::solver {

namespace {

constexpr std::uint8_t Cap = 255;

std::uint8_t small(int n) { return static_cast<std::uint8_t>(std::min<int>(n, Cap)); }

}  // namespace

void FeatureSpace::prepare(const std::array<bool, BoardCells>& walkable, const std::array<bool, BoardCells>& crateFloor,
                           const std::array<bool, BoardCells>& goal,
                           const std::array<std::array<int, 4>, BoardCells>& next, bool hotSpots) {
    walkable_ = walkable;
    crateFloor_ = crateFloor;
    goal_ = goal;
    next_ = next;
    floor_.clear();
    floorBits_.fill(0);
    notFirstColumn_.fill(0);
    notLastColumn_.fill(0);
    for (int c = 0; c < BoardCells; ++c) {
        const auto bit = std::uint64_t{1} << (c & 63);
        if (walkable_[c]) floor_.push_back(c), floorBits_[static_cast<std::size_t>(c >> 6)] |= bit;
        if (c % BoardCols != 0) notFirstColumn_[static_cast<std::size_t>(c >> 6)] |= bit;
        if (c % BoardCols != BoardCols - 1) notLastColumn_[static_cast<std::size_t>(c >> 6)] |= bit;
    }
    planOrder();

    // A door is a cell of a corridor one cell wide: walls on both sides
    // across it, floor ahead and behind. Touching door cells are one link.
    auto open = [&](int c) { return c >= 0 && walkable_[c]; };
    std::array<int, BoardCells> corridor{};
    corridor.fill(-1);
    for (int c : floor_) {
        if (goal_[c] || !crateFloor_[c]) continue;
        const bool across = !open(next_[c][1]) && !open(next_[c][3]) && open(next_[c][0]) && open(next_[c][2]);
        const bool along = !open(next_[c][0]) && !open(next_[c][2]) && open(next_[c][1]) && open(next_[c][3]);
        if (across || along) corridor[c] = 0;
    }
    doors_.assign(BoardCells, -1);
    int links = 0;
    for (int c : floor_) {
        if (corridor[c] != 0) continue;
        std::vector<int> stack{c};
        corridor[c] = 1;
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            doors_[x] = links;
            for (int d = 0; d < 4; ++d) {
                const int n = next_[x][d];
                if (n >= 0 && corridor[n] == 0) corridor[n] = 1, stack.push_back(n);
            }
        }
        ++links;
    }
    hotOn_ = hotSpots;
    if (hotOn_) findHotSpots();
}

// A lone crate's pushes to its nearest goal from every cell, worked out
// backwards from the goals, once with no extra wall and once with each
// cell a crate may stand on walled up: the cells whose way grows are the
// ones a crate there stands in the way of.
void FeatureSpace::findHotSpots() {
    goalBits_.fill(0);
    for (int c : floor_)
        if (goal_[c]) goalBits_[static_cast<std::size_t>(c >> 6)] |= std::uint64_t{1} << (c & 63);
    constexpr std::uint16_t Far = 0xffff;
    std::vector<int> queue;
    auto distances = [&](int wall, std::array<std::uint16_t, BoardCells>& dist) {
        dist.fill(Far);
        queue.clear();
        for (int c : floor_)
            if (goal_[c] && c != wall) dist[c] = 0, queue.push_back(c);
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const int q = queue[i];
            for (int d = 0; d < 4; ++d) {
                // the crate came to q from p, pushed in direction d by the man behind p
                const int p = next_[q][(d + 2) % 4];
                if (p < 0 || p == wall || !walkable_[p] || dist[p] != Far) continue;
                const int man = next_[p][(d + 2) % 4];
                if (man < 0 || man == wall || !walkable_[man]) continue;
                dist[p] = static_cast<std::uint16_t>(dist[q] + 1);
                queue.push_back(p);
            }
        }
    };
    std::array<std::uint16_t, BoardCells> free{}, walled{};
    distances(-1, free);
    slows_.assign(BoardCells, Words{});
    for (int x : floor_) {
        if (!crateFloor_[x]) continue;
        distances(x, walled);
        for (int e : floor_)
            if (e != x && free[e] != Far && walled[e] > free[e])
                slows_[static_cast<std::size_t>(x)][static_cast<std::size_t>(e >> 6)] |= std::uint64_t{1} << (e & 63);
    }
}

int FeatureSpace::hotSpots(const std::uint64_t* crates) const {
    if (!hotOn_) return 0;
    int hot = 0;
    for (int w = 0; w < FeatureWords; ++w)
        for (std::uint64_t bits = crates[w]; bits; bits &= bits - 1) {
            const auto& slows = slows_[static_cast<std::size_t>(64 * w + std::countr_zero(bits))];
            for (std::size_t v = 0; v < FeatureWords; ++v) hot += std::popcount(crates[v] & ~goalBits_[v] & slows[v]);
        }
    return hot;
}

// A crate on c can be pulled off it towards the goals' outside: the cell
// beside it and the one beyond are free and the man reaches them.
bool FeatureSpace::pullable(const std::array<bool, BoardCells>& filled, const std::array<bool, BoardCells>& outside,
                            int c) const {
    for (int d = 0; d < 4; ++d) {
        const int a = next_[c][d];
        if (a < 0 || !crateFloor_[a] || filled[a] || !outside[a]) continue;
        const int b = next_[a][d];
        if (b >= 0 && walkable_[b] && !filled[b] && outside[b]) return true;
    }
    return false;
}

// The plan, worked out backwards: from the solved board, the crates are
// pulled off their goals one at a time, the goal nearest the way out first;
// filling goes the other way round, so no goal filled early walls in one
// still to come. Goals no crate can be pulled off come first.
void FeatureSpace::planOrder() {
    order_.clear();
    groups_.clear();
    std::vector<int> goals;
    for (int c : floor_)
        if (goal_[c]) goals.push_back(c);
    // how far each goal lies inside its group, from the nearest cell that is no goal
    std::array<int, BoardCells> depth{};
    depth.fill(-1);
    std::vector<int> queue;
    for (int c : goals)
        for (int d = 0; d < 4; ++d) {
            const int n = next_[c][d];
            if (n >= 0 && walkable_[n] && !goal_[n] && depth[c] < 0) depth[c] = 0, queue.push_back(c);
        }
    for (std::size_t i = 0; i < queue.size(); ++i)
        for (int d = 0; d < 4; ++d) {
            const int n = next_[queue[i]][d];
            if (n >= 0 && goal_[n] && depth[n] < 0) depth[n] = depth[queue[i]] + 1, queue.push_back(n);
        }
    for (int c : goals)
        if (depth[c] < 0) depth[c] = BoardCells;

    std::array<bool, BoardCells> filled{};
    for (int c : goals) filled[c] = true;
    std::vector<int> removed;
    std::vector<int> left = goals;
    while (!left.empty()) {
        // where the man may walk: the free floor joined to a cell that is no goal
        std::array<bool, BoardCells> outside{};
        std::vector<int> q;
        for (int c : floor_)
            if (!goal_[c]) outside[c] = true, q.push_back(c);
        for (std::size_t i = 0; i < q.size(); ++i)
            for (int d = 0; d < 4; ++d) {
                const int n = next_[q[i]][d];
                if (n >= 0 && walkable_[n] && !filled[n] && !outside[n]) outside[n] = true, q.push_back(n);
            }
        int pick = -1;
        for (std::size_t k = 0; k < left.size(); ++k)
            if (pullable(filled, outside, left[k]) &&
                (pick < 0 || depth[left[k]] < depth[left[static_cast<std::size_t>(pick)]]))
                pick = static_cast<int>(k);
        if (pick < 0) break;
        const int c = left[static_cast<std::size_t>(pick)];
        removed.push_back(c);
        filled[c] = false;
        left.erase(left.begin() + pick);
    }
    std::stable_sort(left.begin(), left.end(), [&](int a, int b) { return depth[a] > depth[b]; });
    order_ = left;
    order_.insert(order_.end(), removed.rbegin(), removed.rend());

    // the groups of touching goals, each in the plan's order
    std::array<int, BoardCells> group{};
    group.fill(-1);
    int groups = 0;
    for (int c : goals) {
        if (group[c] >= 0) continue;
        std::vector<int> stack{c};
        group[c] = groups;
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            for (int d = 0; d < 4; ++d) {
                const int n = next_[x][d];
                if (n >= 0 && goal_[n] && group[n] < 0) group[n] = groups, stack.push_back(n);
            }
        }
        ++groups;
    }
    groups_.assign(static_cast<std::size_t>(groups), {});
    for (int c : order_) groups_[static_cast<std::size_t>(group[c])].push_back(c);
}

FeatureCell FeatureSpace::cellAfter(const std::uint64_t* crates, int from, int to, const std::uint64_t* judged,
                                    const std::uint64_t* inTurn) {
    FeatureCell f;
    int packed = 0, filled = 0;
    for (const auto& g : groups_) {
        if (judged && has(judged, g.front())) {
            for (int c : g) filled += has(crates, c), packed += has(crates, c) && has(inTurn, c);
            continue;
        }
        std::size_t k = 0;
        while (k < g.size() && has(crates, g[k])) ++k;
        packed += static_cast<int>(k);
        for (int c : g) filled += has(crates, c);
    }
    f.packed = small(packed);
    f.outOfPlan = small(filled - packed);

    f.regions = small(from >= 0 ? regionsAfterPush(crates, from, to) : countRegions(crates));

    std::uint64_t links[4] = {};
    for (int w = 0; w < FeatureWords; ++w)
        for (std::uint64_t bits = crates[w]; bits; bits &= bits - 1) {
            const int c = 64 * w + std::countr_zero(bits);
            const int link = doors_[static_cast<std::size_t>(c)];
            if (link >= 0 && link < 256) links[link >> 6] |= std::uint64_t{1} << (link & 63);
        }
    int blocked = 0;
    for (auto x : links) blocked += std::popcount(x);
    f.blocked = small(blocked);
    return f;
}

void FeatureSpace::setParent(const std::uint64_t* crates, int regions) {
    for (std::size_t w = 0; w < FeatureWords; ++w) parentFree_[w] = floorBits_[w] & ~crates[w];
    parentRegions_ = regions;
}

namespace {

// How many runs of free cells the eight cells round a cell make that hold
// one of its four neighbours across a side: 0 when none of those is free,
// 1 when they all join round the cell, whatever happens to the cell itself.
template <class Free>
int runsRound(int cell, const Free& free) {
    const int col = cell % BoardCols, row = cell / BoardCols;
    constexpr int Ring[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    std::array<bool, 8> open{};
    for (std::size_t k = 0; k < 8; ++k) {
        const int x = col + Ring[k][0], y = row + Ring[k][1];
        open[k] = Grid::inside(x, y) && free(x + BoardCols * y);
    }
    int runs = 0;
    bool sides = false;
    for (std::size_t k = 0; k < 8; k += 2) sides |= open[k];
    for (std::size_t k = 0; k < 8; ++k) {
        if (!open[k] || open[(k + 7) % 8]) continue;
        bool side = false;
        for (std::size_t j = k; j < k + 8 && open[j % 8]; ++j) side |= j % 2 == 0;
        runs += side;
    }
    return sides && runs == 0 ? 1 : runs;  // a ring all free has no start of a run, yet is one
}

}  // namespace

// From the parent's count where the push changes it only round its two
// cells: the crate's new cell leaves its region without cutting it in two,
// and its old one joins the region round it, or stands alone. Else the
// regions are counted again.
int FeatureSpace::regionsAfterPush(const std::uint64_t* crates, int from, int to) const {
    auto freeInParent = [&](int x) { return (parentFree_[static_cast<std::size_t>(x >> 6)] >> (x & 63)) & 1u; };
    if (parentRegions_ >= Cap) return countRegions(crates);
    const int atTo = runsRound(to, freeInParent);
    if (atTo > 1) return countRegions(crates);
    const int atFrom = runsRound(from, [&](int x) { return x != to && freeInParent(x); });
    if (atFrom > 1) return countRegions(crates);
    return parentRegions_ - (atTo == 0) + (atFrom == 0);
}

// The free floor's regions, each grown a ring at a time on whole words.
int FeatureSpace::countRegions(const std::uint64_t* crates) const {
    Words free;
    for (std::size_t w = 0; w < FeatureWords; ++w) free[w] = floorBits_[w] & ~crates[w];
    int regions = 0;
    for (std::size_t first = 0; first < FeatureWords;) {
        if (free[first] == 0) {
            ++first;
            continue;
        }
        ++regions;
        Words area{};
        area[first] = free[first] & (~free[first] + 1);
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t w = 0; w < FeatureWords; ++w) {
                const std::uint64_t x = area[w];
                const std::uint64_t lower = w > 0 ? area[w - 1] : 0, upper = w + 1 < FeatureWords ? area[w + 1] : 0;
                const std::uint64_t right = (x << 1 | lower >> 63) & notFirstColumn_[w];
                const std::uint64_t left = (x >> 1 | upper << 63) & notLastColumn_[w];
                const std::uint64_t down = x << BoardCols | lower >> (64 - BoardCols);
                const std::uint64_t up = x >> BoardCols | upper << (64 - BoardCols);
                const std::uint64_t grown = x | ((right | left | down | up) & free[w]);
                if (grown != x) area[w] = grown, grew = true;
            }
        }
        for (std::size_t w = 0; w < FeatureWords; ++w) free[w] &= ~area[w];
    }
    return regions;
}

void CellCycle::clear() {
    cells_.clear();
    index_.clear();
    active_.clear();
    cursor_ = 0;
    bytes_ = 0;
}

void CellCycle::push(std::uint32_t node, FeatureCell cell, std::uint16_t cost, std::uint16_t h) {
    auto [it, added] = index_.try_emplace(cell.key(), static_cast<std::uint32_t>(cells_.size()));
    if (added) {
        cells_.push_back({cell, {}});
        bytes_ += sizeof(Cell) + 32;
    }
    auto& heap = cells_[it->second].heap;
    if (heap.empty()) active_.push_back(it->second);
    const std::size_t before = heap.capacity();
    heap.push_back(std::uint64_t{cost} << 48 | std::uint64_t{h} << 32 | node);
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
    bytes_ += (heap.capacity() - before) * sizeof(std::uint64_t);
}

void CellCycle::file(std::vector<Child>& children, FeatureCell parent, std::uint16_t parentH,
                     std::uint16_t parentCost, int parentHot) {
    constexpr std::size_t Nobody = ~std::size_t{0};
    std::size_t packing = Nobody, regions = Nobody, plan = Nobody, links = Nobody, bound = Nobody, explorer = Nobody,
                hot = Nobody;
    // the child that betters the feature most, the lower bound breaking ties
    auto better = [&](std::size_t& best, std::size_t k, int value, int bestValue, int parentValue) {
        if (value >= parentValue) return;
        if (best == Nobody || value < bestValue || (value == bestValue && children[k].h < children[best].h)) best = k;
    };
    for (std::size_t k = 0; k < children.size(); ++k) {
        const Child& c = children[k];
        auto at = [&](std::size_t b, auto field) { return b == Nobody ? 0 : static_cast<int>(children[b].cell.*field); };
        better(packing, k, -c.cell.packed, -at(packing, &FeatureCell::packed), -parent.packed);
        better(regions, k, c.cell.regions, at(regions, &FeatureCell::regions), parent.regions);
        better(plan, k, c.cell.outOfPlan, at(plan, &FeatureCell::outOfPlan), parent.outOfPlan);
        better(links, k, c.cell.blocked, at(links, &FeatureCell::blocked), parent.blocked);
        better(bound, k, c.h, bound == Nobody ? 0 : children[bound].h, parentH);
        if (c.fresh && (explorer == Nobody || c.h < children[explorer].h)) explorer = k;
        if (parentHot >= 0) better(hot, k, c.hot, hot == Nobody ? 0 : children[hot].hot, parentHot);
    }
    const auto paid = static_cast<std::uint16_t>(std::min(parentCost + 1, 0xffff));
    for (std::size_t k = 0; k < children.size(); ++k) {
        const bool advised =
            k == packing || k == regions || k == plan || k == links || k == bound || k == explorer || k == hot;
        push(children[k].node, children[k].cell, advised ? parentCost : paid, children[k].h);
    }
    children.clear();
}

namespace {

// How far on a cell is: more goals packed first, then fewer crates out of
// plan, regions and blocked doors.
std::uint32_t progress(FeatureCell c) {
    return std::uint32_t{c.packed} << 24 | std::uint32_t{static_cast<std::uint8_t>(~c.outOfPlan)} << 16 |
           std::uint32_t{static_cast<std::uint8_t>(~c.regions)} << 8 | static_cast<std::uint8_t>(~c.blocked);
}

}  // namespace

bool CellCycle::pop(std::uint32_t& node, std::uint16_t& cost, FeatureCell& cell) {
    if (active_.empty()) return false;
    if (lead_ > 0 && ++turn_ >= lead_) {
        turn_ = 0;
        std::size_t best = 0;
        for (std::size_t k = 1; k < active_.size(); ++k)
            if (progress(cells_[active_[k]].at) > progress(cells_[active_[best]].at)) best = k;
        return take(best, node, cost, cell);
    }
    if (cursor_ >= active_.size()) cursor_ = 0;
    const bool left = take(cursor_, node, cost, cell);
    return left;
}

// The cheapest open position of the cell in that slot of the turn; a cell
// emptied leaves the turn, the next one taking its slot.
bool CellCycle::take(std::size_t slot, std::uint32_t& node, std::uint16_t& cost, FeatureCell& cell) {
    cell = cells_[active_[slot]].at;
    auto& heap = cells_[active_[slot]].heap;
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    const std::uint64_t top = heap.back();
    heap.pop_back();
    node = static_cast<std::uint32_t>(top);
    cost = static_cast<std::uint16_t>(top >> 48);
    if (heap.empty()) {
        active_[slot] = active_.back();
        active_.pop_back();
    } else if (slot == cursor_) {
        ++cursor_;
    }
    return true;
}

std::vector<std::uint32_t> CellCycle::best(std::size_t count) const {
    std::vector<std::uint64_t> tops;
    for (std::uint32_t a : active_) tops.push_back(cells_[a].heap.front());
    std::sort(tops.begin(), tops.end());
    std::vector<std::uint32_t> nodes;
    for (std::size_t k = 0; k < tops.size() && k < count; ++k) nodes.push_back(static_cast<std::uint32_t>(tops[k]));
    return nodes;
}

}  // namespace tovrik::solver

#include "tools/levels/improve.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <optional>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/step_rules.h"
#include "solver/matching.h"

namespace tovrik::levelgen {
namespace {

constexpr int Words = (BoardCells + 63) / 64;
constexpr int Unreached = std::numeric_limits<int>::max() / 4;
// The walks are shortened over stretches of this many pushes at most, each
// stretch's search this many positions at most.
constexpr int MostPushesForWalks = 6;
constexpr std::uint64_t WalkSearchNodes = 2000;

struct Cells {
    std::array<std::uint64_t, Words> w{};
    bool has(int c) const { return (w[static_cast<std::size_t>(c >> 6)] >> (c & 63)) & 1u; }
    void set(int c) { w[static_cast<std::size_t>(c >> 6)] |= std::uint64_t{1} << (c & 63); }
    void clear(int c) { w[static_cast<std::size_t>(c >> 6)] &= ~(std::uint64_t{1} << (c & 63)); }
    bool operator==(const Cells&) const = default;
    template <class F>
    void each(F f) const {
        for (int k = 0; k < Words; ++k)
            for (std::uint64_t bits = w[static_cast<std::size_t>(k)]; bits; bits &= bits - 1)
                f(k * 64 + std::countr_zero(bits));
    }
};

// A position as the pushes see it: where the crates are and which floor the
// man can reach, named by its first cell.
struct Key {
    Cells crates;
    int area = 0;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::uint64_t h = static_cast<std::uint64_t>(k.area) * 0x9E3779B97F4A7C15ull;
        for (auto v : k.crates.w) h = (h ^ v) * 0xBF58476D1CE4E5B9ull + (h >> 29);
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};

// A number for each position a search meets, kept in one block: the
// searches meet millions of positions, too many for a node of memory each.
template <class V>
class KeyMap {
public:
    // the number of `key`, and whether it was new, when it is set to `value`
    std::pair<V&, bool> emplace(const Key& key, V value) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        Slot& s = slots_[slotOf(key)];
        if (s.used) return {s.value, false};
        s = {key, value, true};
        ++size_;
        return {s.value, true};
    }
    const V* find(const Key& key) const {
        if (slots_.empty()) return nullptr;
        const Slot& s = slots_[slotOf(key)];
        return s.used ? &s.value : nullptr;
    }

private:
    struct Slot {
        Key key;
        V value{};
        bool used = false;
    };
    std::size_t slotOf(const Key& key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = KeyHash{}(key) & mask;
        while (slots_[i].used && !(slots_[i].key == key)) i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.used) slots_[slotOf(s.key)] = s;
    }
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// A stretch of a path: from one position to another in so many pushes.
struct Stretch {
    Key from, to;
    int pushes;
    bool operator==(const Stretch&) const = default;
};

struct StretchHash {
    std::size_t operator()(const Stretch& s) const {
        return KeyHash{}(s.from) * 31 + KeyHash{}(s.to) * 7 + static_cast<std::size_t>(s.pushes);
    }
};

struct Push {
    int crate;  // the crate's cell before it
    int dir;    // index into Directions
};

struct Position {
    Cells crates;
    int man = 0;
};

int opposite(int dir) { return (dir + 2) % 4; }

// The level's cells: where the man may stand, where a crate may go, the
// goals and each cell's neighbours.
struct Level {
    std::array<bool, BoardCells> walkable{}, crateable{}, goal{};
    std::array<std::array<int, 4>, BoardCells> next{};
    int goals = 0;
    Cells floorCells;              // where the man may stand
    Cells notFirstCol, notLastCol;  // cells with a neighbour to the left, to the right

    explicit Level(const Grid& layout) {
        for (int c = 0; c < BoardCells; ++c) {
            const auto v = layout.raw(c);
            const auto i = static_cast<std::size_t>(c);
            walkable[i] = v != Outside && v != Wall;
            crateable[i] = v == Floor || v == Goal || v == Crate || v == CrateOnGoal || v == ManStart;
            goal[i] = v == Goal || v == CrateOnGoal;
            goals += goal[i];
            if (walkable[i]) floorCells.set(c);
            if (c % BoardCols != 0) notFirstCol.set(c);
            if (c % BoardCols != BoardCols - 1) notLastCol.set(c);
            for (std::size_t d = 0; d < 4; ++d) {
                const int col = c % BoardCols + Directions[d].dc, row = c / BoardCols + Directions[d].dr;
                next[i][d] = Grid::inside(col, row) ? col + BoardCols * row : -1;
            }
        }
    }
    int step(int c, int dir) const { return c < 0 ? -1 : next[static_cast<std::size_t>(c)][static_cast<std::size_t>(dir)]; }
    bool walk(int c) const { return c >= 0 && walkable[static_cast<std::size_t>(c)]; }
    bool crateFits(int c) const { return c >= 0 && crateable[static_cast<std::size_t>(c)]; }

    // The floor the man reaches from `man` without moving a crate, and its
    // first cell. The whole area grows a step in every direction at once, a
    // word of cells at a time: quicker than cell by cell, and the search
    // asks it for every position it makes.
    int reach(const Cells& crates, int man, Cells& reached) const {
        Cells open;
        for (std::size_t k = 0; k < std::size_t{Words}; ++k) open.w[k] = floorCells.w[k] & ~crates.w[k];
        reached = {};
        reached.set(man);
        for (bool grown = true; grown;) {
            grown = false;
            for (std::size_t k = 0; k < std::size_t{Words}; ++k) {
                const std::uint64_t toRight = reached.w[k] & notLastCol.w[k], toLeft = reached.w[k] & notFirstCol.w[k];
                std::uint64_t near = toRight << 1 | toLeft >> 1 | reached.w[k] << BoardCols | reached.w[k] >> BoardCols;
                if (k > 0) near |= (reached.w[k - 1] & notLastCol.w[k - 1]) >> 63 | reached.w[k - 1] >> (64 - BoardCols);
                if (k + 1 < std::size_t{Words})
                    near |= (reached.w[k + 1] & notFirstCol.w[k + 1]) << 63 | reached.w[k + 1] << (64 - BoardCols);
                const std::uint64_t more = near & open.w[k] & ~reached.w[k];
                grown = grown || more != 0;
                reached.w[k] |= more;
            }
        }
        for (std::size_t k = 0; k < std::size_t{Words}; ++k)
            if (reached.w[k]) return static_cast<int>(k) * 64 + std::countr_zero(reached.w[k]);
        return man;
    }
    Key keyOf(const Position& p) const {
        Cells reached;
        return {p.crates, reach(p.crates, p.man, reached)};
    }
    bool solved(const Cells& crates) const {
        for (int c = 0; c < BoardCells; ++c)
            if (goal[static_cast<std::size_t>(c)] && !crates.has(c)) return false;
        return goals > 0;
    }
    Position after(const Position& p, const Push& push) const {
        Position q = p;
        q.crates.clear(push.crate);
        q.crates.set(step(push.crate, push.dir));
        q.man = push.crate;
        return q;
    }

    // For each cell, the fewest pushes that bring a crate standing there
    // alone onto one of the target cells.
    std::array<int, BoardCells> pushesTo(const Cells& targets) const {
        std::array<int, BoardCells> dist;
        dist.fill(Unreached);
        std::vector<int> queue;
        targets.each([&](int c) {
            dist[static_cast<std::size_t>(c)] = 0;
            queue.push_back(c);
        });
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int to = queue[head];
            for (int d = 0; d < 4; ++d) {
                // a push in direction d that ends on `to` starts one cell back, the man behind it
                const int from = step(to, opposite(d));
                if (!crateFits(from) || !walk(step(from, opposite(d)))) continue;
                auto& seen = dist[static_cast<std::size_t>(from)];
                if (seen != Unreached) continue;
                seen = dist[static_cast<std::size_t>(to)] + 1;
                queue.push_back(from);
            }
        }
        return dist;
    }
};

// The pushes of a solution and the positions they pass through.
struct Path {
    Position start;
    std::vector<Push> pushes;
    std::vector<Position> positions;  // positions[k] after k pushes
    std::vector<Key> keys;

    void rebuild(const Level& floor) {
        positions.assign(1, start);
        for (const Push& p : pushes) positions.push_back(floor.after(positions.back(), p));
        keys.clear();
        for (const Position& p : positions) keys.push_back(floor.keyOf(p));
    }
};

// Drops every stretch between two visits of one position, and whatever
// follows the first position with every goal filled.
void cutLoops(const Level& floor, Path& path) {
    path.rebuild(floor);
    std::unordered_map<Key, std::size_t, KeyHash> seenAt;
    std::vector<Push> kept;
    std::vector<Key> keptKeys;
    for (std::size_t k = 0; k < path.keys.size(); ++k) {
        const Key& key = path.keys[k];
        if (const auto it = seenAt.find(key); it != seenAt.end()) {
            const std::size_t back = it->second;
            for (std::size_t drop = back + 1; drop < keptKeys.size(); ++drop) seenAt.erase(keptKeys[drop]);
            keptKeys.resize(back + 1);
            kept.resize(back);
        } else {
            if (k > 0) kept.push_back(path.pushes[k - 1]);
            seenAt.emplace(key, keptKeys.size());
            keptKeys.push_back(key);
        }
        if (floor.solved(key.crates)) break;
    }
    path.pushes = std::move(kept);
    path.rebuild(floor);
}

struct SearchNode {
    Position position;
    int area;
    int parent;
    Push push;
    int pushes;
    bool matched;  // queued by the matching bound, not only the quick one
};

// The fewest pushes that bring the crates onto the target cells, each crate
// to a cell of its own and each pushed as if alone: a least-cost matching of
// crates to cells.
class MatchingBound {
public:
    MatchingBound(const Level& floor, const Cells& targets) : targets_(targets) {
        targets.each([&](int t) {
            Cells one;
            one.set(t);
            cells_.push_back(t);
            to_.push_back(floor.pushesTo(one));
        });
        nearest_.fill(Unreached);
        for (const auto& dist : to_)
            for (std::size_t c = 0; c < dist.size(); ++c) nearest_[c] = std::min(nearest_[c], dist[c]);
    }

    // A looser bound, quick to work out: each crate to its nearest target cell.
    int nearest(const Cells& crates) const {
        int h = 0;
        bool stuck = false;
        crates.each([&](int c) {
            const int d = nearest_[static_cast<std::size_t>(c)];
            stuck = stuck || d == Unreached;
            h += d;
        });
        return stuck ? Unreached : h;
    }

    // Unreached when the crates cannot all reach target cells of their own.
    // A crate already on a target cell keeps it: the pushes count a crate
    // as if alone, so they add up along the way (d(a, c) <= d(a, b) + d(b, c)),
    // and handing its cell to another crate never costs less. Only the
    // crates off the target cells are matched, to the cells still free, by
    // the solver's least-cost assignment; beyond its size, the nearest cells.
    int operator()(const Cells& crates) {
        rows_.clear();
        cols_.clear();
        crates.each([&](int c) {
            if (!targets_.has(c)) rows_.push_back(c);
        });
        for (std::size_t j = 0; j < cells_.size(); ++j)
            if (!crates.has(cells_[j])) cols_.push_back(j);
        const std::size_t n = rows_.size();
        if (n == 0) return 0;
        if (n > static_cast<std::size_t>(solver::MaxMatch)) return nearest(crates);
        cost_.resize(n * n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                const int d = to_[cols_[j]][static_cast<std::size_t>(rows_[i])];
                cost_[i * n + j] = static_cast<std::uint16_t>(d == Unreached ? solver::NoPath : std::min(d, solver::NoPath));
            }
        const int total = solver::minCostAssignment(cost_.data(), static_cast<int>(n), static_cast<int>(n));
        return total >= solver::NoPath ? Unreached : total;
    }

private:
    Cells targets_;
    std::vector<int> cells_;                      // the target cells
    std::vector<std::array<int, BoardCells>> to_;  // for each, the pushes to it from every cell
    std::array<int, BoardCells> nearest_;
    std::vector<int> rows_;          // crates off the target cells
    std::vector<std::size_t> cols_;  // target cells without a crate
    std::vector<std::uint16_t> cost_;
};

// Fewer than `shorterThan` pushes from `from` to the target position, or to
// any later position of the path sooner than the path gets there: A* on the
// pushes, a matching of the crates to the target cells the bound.
// Returns the pushes and the index of the path position they reach.
std::optional<std::pair<std::vector<Push>, std::size_t>> searchShorter(const Level& floor, const Path& path,
                                                                       std::size_t from, std::size_t to,
                                                                       std::uint64_t cap, std::uint64_t& spent,
                                                                       bool& exhausted) {
    exhausted = false;
    const int shorterThan = static_cast<int>(to - from);
    MatchingBound bound(floor, path.keys[to].crates);
    const Position& start = path.positions[from];
    if (bound(start.crates) >= shorterThan) {
        exhausted = true;
        return std::nullopt;
    }

    const std::size_t end = path.keys.size() - 1;
    KeyMap<std::size_t> laterAt;
    for (std::size_t k = from + 1; k < path.keys.size(); ++k) laterAt.emplace(path.keys[k], k);

    std::vector<SearchNode> nodes{{start, path.keys[from].area, -1, {0, 0}, 0, true}};
    KeyMap<int> best;
    best.emplace(path.keys[from], 0);
    // least estimate first, then the deepest, then the oldest
    using Entry = std::tuple<int, int, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.emplace(bound(start.crates), 0, 0);
    std::uint64_t expanded = 0;
    Cells reached;
    while (!open.empty() && expanded < cap) {
        const int index = std::get<2>(open.top());
        open.pop();
        const SearchNode node = nodes[static_cast<std::size_t>(index)];
        // a shorter way here was found after this one was queued
        if (*best.find({node.position.crates, node.area}) < node.pushes) continue;
        // the matching is worked out only for positions that come to the front
        if (!node.matched) {
            const int h = bound(node.position.crates);
            if (h >= Unreached || node.pushes + h >= shorterThan) continue;
            nodes[static_cast<std::size_t>(index)].matched = true;
            open.emplace(node.pushes + h, -node.pushes, index);
            continue;
        }
        ++expanded;
        floor.reach(node.position.crates, node.position.man, reached);
        const int depth = node.pushes + 1;
        // the node that reaches a later position sooner, and that position
        std::optional<std::pair<std::size_t, std::size_t>> hit;
        node.position.crates.each([&](int crate) {
            for (int d = 0; d < 4 && !hit; ++d) {
                const int behind = floor.step(crate, opposite(d)), ahead = floor.step(crate, d);
                if (behind < 0 || !reached.has(behind) || !floor.crateFits(ahead) || node.position.crates.has(ahead))
                    continue;
                const Push push{crate, d};
                const Position child = floor.after(node.position, push);
                const int h = bound.nearest(child.crates);
                if (h >= Unreached || depth + h >= shorterThan) continue;
                const Key key = floor.keyOf(child);
                auto [seen, fresh] = best.emplace(key, depth);
                if (!fresh) {
                    if (seen <= depth) continue;
                    seen = depth;
                }
                nodes.push_back({child, key.area, index, push, depth, false});
                const int childIndex = static_cast<int>(nodes.size() - 1);
                if (const std::size_t* later = laterAt.find(key);
                    later && static_cast<int>(*later - from) > depth) {
                    hit.emplace(static_cast<std::size_t>(childIndex), *later);
                    return;
                }
                // every goal filled: the end, wherever the man stands
                if (static_cast<int>(end - from) > depth && floor.solved(child.crates)) {
                    hit.emplace(static_cast<std::size_t>(childIndex), end);
                    return;
                }
                open.emplace(depth + h, -depth, childIndex);
            }
        });
        if (hit) {
            spent += expanded;
            std::vector<Push> pushes;
            for (int k = static_cast<int>(hit->first); nodes[static_cast<std::size_t>(k)].parent >= 0;
                 k = nodes[static_cast<std::size_t>(k)].parent)
                pushes.push_back(nodes[static_cast<std::size_t>(k)].push);
            std::reverse(pushes.begin(), pushes.end());
            return std::pair{std::move(pushes), hit->second};
        }
    }
    spent += expanded;
    exhausted = open.empty();
    return std::nullopt;
}

// The man's shortest walk from `from` to `to` among the crates, in move
// digits; nullopt when he cannot get there.
std::optional<std::string> walk(const Level& floor, const Cells& crates, int from, int to) {
    if (from == to) return std::string{};
    std::array<int, BoardCells> cameBy;
    cameBy.fill(-1);
    std::vector<int> queue{from};
    cameBy[static_cast<std::size_t>(from)] = 4;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int c = queue[head];
        for (int d = 0; d < 4; ++d) {
            const int n = floor.step(c, d);
            if (!floor.walk(n) || crates.has(n) || cameBy[static_cast<std::size_t>(n)] >= 0) continue;
            cameBy[static_cast<std::size_t>(n)] = d;
            if (n == to) {
                std::string digits;
                for (int k = to; k != from; k = floor.step(k, opposite(cameBy[static_cast<std::size_t>(k)])))
                    digits.push_back(Directions[static_cast<std::size_t>(cameBy[static_cast<std::size_t>(k)])].digit);
                std::reverse(digits.begin(), digits.end());
                return digits;
            }
            queue.push_back(n);
        }
    }
    return std::nullopt;
}

// The pushes as move digits, the man walking the shortest way to each.
std::optional<std::string> movesOf(const Level& floor, const Path& path) {
    std::string moves;
    Position at = path.start;
    for (const Push& p : path.pushes) {
        const auto steps = walk(floor, at.crates, at.man, floor.step(p.crate, opposite(p.dir)));
        if (!steps) return std::nullopt;
        moves += *steps;
        moves.push_back(Directions[static_cast<std::size_t>(p.dir)].digit);
        at = floor.after(at, p);
    }
    return moves;
}

// The man's fewest steps from `from` to every cell among the crates.
std::array<int, BoardCells> stepsFrom(const Level& floor, const Cells& crates, int from) {
    std::array<int, BoardCells> dist;
    dist.fill(Unreached);
    std::array<int, BoardCells> queue;
    int head = 0, tail = 0;
    queue[static_cast<std::size_t>(tail++)] = from;
    dist[static_cast<std::size_t>(from)] = 0;
    while (head < tail) {
        const int c = queue[static_cast<std::size_t>(head++)];
        for (int d = 0; d < 4; ++d) {
            const int n = floor.step(c, d);
            if (!floor.walk(n) || crates.has(n) || dist[static_cast<std::size_t>(n)] != Unreached) continue;
            dist[static_cast<std::size_t>(n)] = dist[static_cast<std::size_t>(c)] + 1;
            queue[static_cast<std::size_t>(tail++)] = n;
        }
    }
    return dist;
}

// Steps of the stretch from position `from` to position `to`: each push and
// the shortest walk to it.
int stepsOf(const Level& floor, const Path& path, std::size_t from, std::size_t to) {
    int steps = 0;
    for (std::size_t k = from; k < to; ++k) {
        const Push& p = path.pushes[k];
        const Position& at = path.positions[k];
        steps += stepsFrom(floor, at.crates, at.man)[static_cast<std::size_t>(floor.step(p.crate, opposite(p.dir)))] + 1;
    }
    return steps;
}

struct WalkNode {
    Position position;
    int parent;
    Push push;
    int pushes, steps;
};

// No more pushes and fewer steps from position `from` to the crates of
// position `to`, counting the walk on to the push after it, so that what
// follows is unchanged: A* on the steps, each push needed at least one.
std::optional<std::vector<Push>> searchFewerSteps(const Level& floor, const Path& path, std::size_t from,
                                                  std::size_t to, std::uint64_t cap, std::uint64_t& spent) {
    const int most = static_cast<int>(to - from);
    const Position& goal = path.positions[to];
    // from each cell the walk on to the next push, none after the last
    std::array<int, BoardCells> onward;
    onward.fill(0);
    if (to < path.pushes.size()) {
        const Push& next = path.pushes[to];
        onward = stepsFrom(floor, goal.crates, floor.step(next.crate, opposite(next.dir)));
    }
    const int fewerThan = stepsOf(floor, path, from, to) + onward[static_cast<std::size_t>(goal.man)];
    MatchingBound bound(floor, goal.crates);
    auto keyOf = [](const Position& p) { return Key{p.crates, p.man}; };
    std::vector<WalkNode> nodes{{path.positions[from], -1, {0, 0}, 0, 0}};
    KeyMap<int> best;
    best.emplace(keyOf(path.positions[from]), 0);
    using Entry = std::tuple<int, int, int>;  // least estimate, then fewest steps, then the oldest
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.emplace(0, 0, 0);
    std::uint64_t expanded = 0;
    std::optional<int> found;
    while (!open.empty() && expanded < cap && !found) {
        const int index = std::get<2>(open.top());
        open.pop();
        const WalkNode node = nodes[static_cast<std::size_t>(index)];
        if (*best.find(keyOf(node.position)) < node.steps) continue;
        ++expanded;
        if (node.pushes == most) continue;
        const auto dist = stepsFrom(floor, node.position.crates, node.position.man);
        node.position.crates.each([&](int crate) {
            for (int d = 0; d < 4 && !found; ++d) {
                const int behind = floor.step(crate, opposite(d)), ahead = floor.step(crate, d);
                if (behind < 0 || dist[static_cast<std::size_t>(behind)] == Unreached || !floor.crateFits(ahead) ||
                    node.position.crates.has(ahead))
                    continue;
                const Push push{crate, d};
                const Position child = floor.after(node.position, push);
                const int steps = node.steps + dist[static_cast<std::size_t>(behind)] + 1;
                const int h = bound(child.crates);
                if (h >= Unreached || node.pushes + 1 + h > most || steps + h >= fewerThan) continue;
                auto [seen, fresh] = best.emplace(keyOf(child), steps);
                if (!fresh) {
                    if (seen <= steps) continue;
                    seen = steps;
                }
                nodes.push_back({child, index, push, node.pushes + 1, steps});
                const int childIndex = static_cast<int>(nodes.size() - 1);
                if (child.crates == goal.crates) {
                    const int left = onward[static_cast<std::size_t>(child.man)];
                    if (left != Unreached && steps + left < fewerThan) found = childIndex;
                }
                open.emplace(steps + h, steps, childIndex);
            }
        });
    }
    spent += expanded;
    if (!found) return std::nullopt;
    std::vector<Push> pushes;
    for (int k = *found; nodes[static_cast<std::size_t>(k)].parent >= 0; k = nodes[static_cast<std::size_t>(k)].parent)
        pushes.push_back(nodes[static_cast<std::size_t>(k)].push);
    std::reverse(pushes.begin(), pushes.end());
    return pushes;
}

// The man's walking between pushes cut down, stretch by short stretch, the
// pushes never more.
void shortenWalks(const Level& floor, Path& path, const ImproveBudget& budget, std::uint64_t& spent) {
    // the positions the pushes left over, a tenth of the whole at least
    const std::uint64_t limit = budget.nodes;
    for (bool shortened = true; shortened && spent < limit;) {
        shortened = false;
        for (int w = 1; w <= MostPushesForWalks; ++w)
            for (std::size_t i = 0; i + static_cast<std::size_t>(w) < path.positions.size() && spent < limit; ++i) {
                const std::size_t j = i + static_cast<std::size_t>(w);
                auto found = searchFewerSteps(floor, path, i, j, std::min(WalkSearchNodes, limit - spent), spent);
                if (!found) continue;
                std::vector<Push> spliced(path.pushes.begin(), path.pushes.begin() + static_cast<std::ptrdiff_t>(i));
                spliced.insert(spliced.end(), found->begin(), found->end());
                spliced.insert(spliced.end(), path.pushes.begin() + static_cast<std::ptrdiff_t>(j), path.pushes.end());
                path.pushes = std::move(spliced);
                cutLoops(floor, path);
                shortened = true;
            }
    }
}

int pushesOf(const Grid& layout, const std::string& moves) {
    PlayPosition pos = setUpPosition(layout);
    int pushes = 0;
    for (char c : moves) {
        const auto dir = directionForDigit(c);
        if (!dir) continue;
        pushes += decideStep(pos.board, pos.manCol, pos.manRow, dir->dc, dir->dr).kind == StepKind::Push;
        playMove(pos, c);
    }
    return pushes;
}

// Stretch lengths tried, shortest first: every length while they are cheap,
// then growing by about a quarter.
std::vector<int> stretchLengths(int longest) {
    std::vector<int> lengths;
    for (int w = 2; w <= longest; w = w < 6 ? w + 1 : w + w / 4) lengths.push_back(w);
    if (!lengths.empty() && lengths.back() != longest && longest >= 2) lengths.push_back(longest);
    return lengths;
}

}  // namespace

Improved improvePushes(const Grid& layout, const std::string& moves, const ImproveBudget& budget) {
    Improved result;
    result.moves = moves;
    result.stepsBefore = result.stepsAfter = static_cast<int>(moves.size());
    if (!solves(layout, moves)) return result;
    result.solvedInput = true;
    result.pushesBefore = result.pushesAfter = pushesOf(layout, moves);

    const Level floor(layout);
    Path path;
    PlayPosition pos = setUpPosition(layout);
    for (int c = 0; c < BoardCells; ++c)
        if (pos.board.raw(c) == Crate || pos.board.raw(c) == CrateOnGoal) path.start.crates.set(c);
    path.start.man = pos.manCol + BoardCols * pos.manRow;
    for (char c : moves) {
        const auto dir = directionForDigit(c);
        if (decideStep(pos.board, pos.manCol, pos.manRow, dir->dc, dir->dr).kind == StepKind::Push) {
            const auto d = static_cast<int>(std::find_if(Directions.begin(), Directions.end(),
                                                         [&](const Direction& x) { return x.digit == c; }) -
                                            Directions.begin());
            path.pushes.push_back({pos.manCol + dir->dc + BoardCols * (pos.manRow + dir->dr), d});
        }
        playMove(pos, c);
    }
    cutLoops(floor, path);

    // Each round tries every stretch length. A round that shortens nothing
    // gives the next one four times the positions for each stretch, the
    // stretches already searched to the end left out: a round at the most
    // the whole pass may spend that shortens nothing ends it.
    std::unordered_set<Stretch, StretchHash> searched;
    std::uint64_t cap = std::max<std::uint64_t>(1, budget.nodesPerSearch);
    const std::uint64_t forPushes = budget.nodes - budget.nodes / 10;  // the rest is kept for the walks
    for (bool shortened = true, cut = false; result.nodes < forPushes;) {
        if (!shortened) {
            if (!cut || cap >= forPushes - result.nodes) break;
            cap *= 4;
        }
        shortened = cut = false;
        ++result.rounds;
        const int all = static_cast<int>(path.pushes.size());
        const int longest = budget.longestStretch > 0 ? std::min(budget.longestStretch, all) : all;
        for (const int w : stretchLengths(longest)) {
            // long stretches overlap by most of their length: a start every eighth of it
            const std::size_t stride = static_cast<std::size_t>(std::max(1, w / 8));
            for (std::size_t i = 0; i + static_cast<std::size_t>(w) < path.positions.size() &&
                                    result.nodes < forPushes;) {
                const std::size_t j = i + static_cast<std::size_t>(w);
                const Stretch stretch{path.keys[i], path.keys[j], w};
                if (searched.count(stretch)) {
                    i += stride;
                    continue;
                }
                bool exhausted = false;
                auto found = searchShorter(floor, path, i, j, std::min(cap, forPushes - result.nodes), result.nodes,
                                           exhausted);
                if (!found) {
                    if (exhausted) searched.insert(stretch);
                    cut = cut || !exhausted;
                    i += stride;
                    continue;
                }
                auto& [pushes, reached] = *found;
                std::vector<Push> spliced(path.pushes.begin(), path.pushes.begin() + static_cast<std::ptrdiff_t>(i));
                spliced.insert(spliced.end(), pushes.begin(), pushes.end());
                spliced.insert(spliced.end(), path.pushes.begin() + static_cast<std::ptrdiff_t>(reached),
                               path.pushes.end());
                path.pushes = std::move(spliced);
                cutLoops(floor, path);
                shortened = true;
            }
        }
    }

    shortenWalks(floor, path, budget, result.nodes);

    const auto better = movesOf(floor, path);
    if (!better || !solves(layout, *better)) return result;
    const int pushes = static_cast<int>(path.pushes.size());
    const int steps = static_cast<int>(better->size());
    if (pushes > result.pushesBefore || (pushes == result.pushesBefore && steps >= result.stepsBefore)) return result;
    result.moves = *better;
    result.pushesAfter = pushes;
    result.stepsAfter = steps;
    return result;
}

}  // namespace tovrik::levelgen

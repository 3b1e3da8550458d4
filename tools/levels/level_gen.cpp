#include "tools/levels/level_gen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

#include "model/step_rules.h"
#include "solver/matching.h"
#include "tools/levels/level_metrics.h"
#include "tools/levels/level_rooms.h"

namespace tovrik::levelgen {

namespace {

constexpr int MaxCrates = 12;

// The fixed part of a level: where the man and the crates may go, where the
// goals are, and each cell's neighbours (-1 off the board).
struct Cells {
    std::array<bool, BoardCells> open{};
    std::array<bool, BoardCells> goal{};
    std::array<std::array<int, 4>, BoardCells> next{};
    int goalCount = 0;

    explicit Cells(const Grid& g) {
        for (int i = 0; i < BoardCells; ++i) {
            const auto v = g.raw(i);
            open[i] = v == tovrik::Floor || v == Goal || v == Crate || v == CrateOnGoal || v == ManStart;
            goal[i] = v == Goal || v == CrateOnGoal;
            goalCount += goal[i];
            const int c = i % BoardCols, r = i / BoardCols;
            for (int d = 0; d < 4; ++d) {
                const int nc = c + Directions[d].dc, nr = r + Directions[d].dr;
                next[i][d] = Grid::inside(nc, nr) ? nc + BoardCols * nr : -1;
            }
        }
    }
};

// Positions met by a search: the crates' cells, sorted, and the man's
// reachable area's top-left cell, packed into rows of crates + 1 numbers.
class StateTable {
public:
    explicit StateTable(int crates) : k_(crates) { table_.assign(1 << 16, 0); }

    std::size_t size() const { return parent.size(); }
    const std::uint16_t* at(std::size_t i) const { return &data_[i * (k_ + 1)]; }

    // Index of the position and whether it is new.
    std::pair<std::uint32_t, bool> insert(const std::uint16_t* s, std::uint32_t from, int cell, int dir,
                                          std::uint16_t d) {
        if ((size() + 1) * 2 > table_.size()) grow();
        const std::size_t mask = table_.size() - 1;
        std::size_t h = hash(s) & mask;
        while (table_[h] != 0) {
            const std::uint32_t idx = table_[h] - 1;
            if (std::memcmp(at(idx), s, sizeof(std::uint16_t) * (k_ + 1)) == 0) return {idx, false};
            h = (h + 1) & mask;
        }
        const auto idx = static_cast<std::uint32_t>(size());
        table_[h] = idx + 1;
        data_.insert(data_.end(), s, s + k_ + 1);
        parent.push_back(from);
        moveCell.push_back(static_cast<std::uint16_t>(cell));
        moveDir.push_back(static_cast<std::uint8_t>(dir));
        depth.push_back(d);
        return {idx, true};
    }

    std::vector<std::uint32_t> parent;
    std::vector<std::uint16_t> moveCell;  // the man's cell before the move
    std::vector<std::uint8_t> moveDir;
    std::vector<std::uint16_t> depth;

private:
    std::uint64_t hash(const std::uint16_t* s) const {
        std::uint64_t h = 1469598103934665603ull;
        for (int i = 0; i <= k_; ++i) h = (h ^ s[i]) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    void grow() {
        std::vector<std::uint32_t> bigger(table_.size() * 2, 0);
        const std::size_t mask = bigger.size() - 1;
        for (std::size_t i = 0; i < size(); ++i) {
            std::size_t h = hash(at(i)) & mask;
            while (bigger[h] != 0) h = (h + 1) & mask;
            bigger[h] = static_cast<std::uint32_t>(i + 1);
        }
        table_.swap(bigger);
    }

    int k_;
    std::vector<std::uint16_t> data_;
    std::vector<std::uint32_t> table_;
};

// The man's reachable cells from a start, crates in the way.
struct Reach {
    std::array<std::uint32_t, BoardCells> seen{};
    std::uint32_t stamp = 0;
    std::array<int, BoardCells> cells{};
    int count = 0;
    int topLeft = 0;

    void flood(const Cells& f, const std::array<std::uint32_t, BoardCells>& crateAt, std::uint32_t crateStamp,
               int start) {
        ++stamp;
        count = 0;
        cells[count++] = start;
        seen[start] = stamp;
        topLeft = start;
        for (int q = 0; q < count; ++q) {
            const int c = cells[q];
            for (int d = 0; d < 4; ++d) {
                const int n = f.next[c][d];
                if (n < 0 || !f.open[n] || seen[n] == stamp || crateAt[n] == crateStamp) continue;
                seen[n] = stamp;
                cells[count++] = n;
                topLeft = std::min(topLeft, n);
            }
        }
    }
};

// Cells from which a lone crate can still be pushed onto some goal.
std::array<bool, BoardCells> liveCells(const Cells& f) {
    std::array<bool, BoardCells> live{};
    std::vector<int> queue;
    for (int i = 0; i < BoardCells; ++i)
        if (f.goal[i]) {
            live[i] = true;
            queue.push_back(i);
        }
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int c = queue[q];
        for (int d = 0; d < 4; ++d) {
            // a crate at p pushed towards c needs the man at p's far side
            const int p = f.next[c][d];
            if (p < 0 || !f.open[p] || live[p]) continue;
            const int man = f.next[p][d];
            if (man < 0 || !f.open[man]) continue;
            live[p] = true;
            queue.push_back(p);
        }
    }
    return live;
}

// Crate lists are short: insertion sort, and no false alarms from the
// compiler about std::sort on small arrays.
void sortCrates(std::uint16_t* a, int k) {
    for (int i = 1; i < k; ++i) {
        const std::uint16_t v = a[i];
        int j = i;
        for (; j > 0 && a[j - 1] > v; --j) a[j] = a[j - 1];
        a[j] = v;
    }
}

enum class Way { Push, Pull };

// Breadth-first over pushes (or pulls, backwards from the goals). Depth of a
// position is the fewest pushes between it and the starting positions.
struct Search {
    const Cells& f;
    Way way;
    int k;
    StateTable states;
    std::array<bool, BoardCells> live{};
    std::array<std::uint32_t, BoardCells> crateAt{};
    std::uint32_t crateStamp = 0;
    Reach reach, after;

    Search(const Cells& floor, Way w, int crates) : f(floor), way(w), k(crates), states(crates) {
        live = liveCells(f);
    }

    void markCrates(const std::uint16_t* s) {
        ++crateStamp;
        for (int i = 0; i < k; ++i) crateAt[s[i]] = crateStamp;
    }

    bool solved(const std::uint16_t* s) const {
        int on = 0;
        for (int i = 0; i < k; ++i) on += f.goal[s[i]];
        return f.goalCount >= 1 && on == f.goalCount;
    }

    // Expands position i; returns the index of a solved successor when pushing
    // and one was found, or -1.
    long expand(std::uint32_t i) {
        std::array<std::uint16_t, MaxCrates + 1> s{};
        std::memcpy(s.data(), states.at(i), sizeof(std::uint16_t) * (k + 1));
        const std::uint16_t nextDepth = static_cast<std::uint16_t>(states.depth[i] + 1);
        markCrates(s.data());
        reach.flood(f, crateAt, crateStamp, s[k]);
        for (int q = 0; q < reach.count; ++q) {
            const int m = reach.cells[q];
            for (int d = 0; d < 4; ++d) {
                const int c = f.next[m][d];
                if (c < 0 || crateAt[c] != crateStamp) continue;
                int from, to, manAfter;
                if (way == Way::Push) {
                    const int b = f.next[c][d];
                    if (b < 0 || !f.open[b] || crateAt[b] == crateStamp || !live[b]) continue;
                    from = c, to = b, manAfter = c;
                } else {
                    const int p = f.next[m][(d + 2) % 4];
                    if (p < 0 || !f.open[p] || crateAt[p] == crateStamp) continue;
                    from = c, to = m, manAfter = p;
                }
                std::array<std::uint16_t, MaxCrates + 1> n = s;
                for (int j = 0; j < k; ++j)
                    if (n[j] == from) n[j] = static_cast<std::uint16_t>(to);
                sortCrates(n.data(), k);
                // normalise the man over the new crate layout
                crateAt[from] = 0;
                crateAt[to] = crateStamp;
                after.flood(f, crateAt, crateStamp, manAfter);
                crateAt[to] = 0;
                crateAt[from] = crateStamp;
                n[k] = static_cast<std::uint16_t>(after.topLeft);
                const auto [idx, fresh] = states.insert(n.data(), i, m, d, nextDepth);
                if (fresh && way == Way::Push && solved(n.data())) return idx;
            }
        }
        return -1;
    }
};

// Shortest walk of the man to a cell, crates in the way, as move digits.
bool walkTo(PlayPosition& pos, int target) {
    const int start = pos.manCol + BoardCols * pos.manRow;
    if (start == target) return true;
    std::array<int, BoardCells> prev;
    prev.fill(-1);
    std::array<int, BoardCells> queue{};
    int head = 0, tail = 0;
    queue[tail++] = start;
    prev[start] = start;
    while (head < tail) {
        const int c = queue[head++];
        if (c == target) break;
        const int cc = c % BoardCols, cr = c / BoardCols;
        for (int d = 0; d < 4; ++d) {
            const int nc = cc + Directions[d].dc, nr = cr + Directions[d].dr;
            if (!Grid::inside(nc, nr)) continue;
            const int n = nc + BoardCols * nr;
            const auto v = pos.board.raw(n);
            if (prev[n] >= 0 || (v != tovrik::Floor && v != Goal)) continue;
            prev[n] = c;
            queue[tail++] = n;
        }
    }
    if (prev[target] < 0) return false;
    std::string path;
    for (int c = target; c != start; c = prev[c]) {
        const int p = prev[c];
        const int d = c - p == -1 ? 0 : c - p == -BoardCols ? 1 : c - p == 1 ? 2 : 3;
        path.push_back(Directions[d].digit);
    }
    std::reverse(path.begin(), path.end());
    for (char ch : path)
        if (!playMove(pos, ch)) return false;
    return true;
}

// The level as the solution plays it: the floor neither the man nor a crate
// ever touches walled up, so the level says only what the puzzle needs (a
// mirrored room loses a cell only with its image), and centred on the board.
std::optional<GeneratedLevel> cutToUse(const RoomShape& shape, const Grid& room, Grid layout, GeneratedLevel level) {
    std::array<bool, BoardCells> used{};
    {
        PlayPosition replay = setUpPosition(layout);
        for (int i = 0; i < BoardCells; ++i) used[i] = layout.raw(i) == Crate || layout.raw(i) == CrateOnGoal;
        used[replay.manCol + BoardCols * replay.manRow] = true;
        for (char ch : level.moves) {
            const auto dir = directionForDigit(ch);
            if (!dir) return std::nullopt;
            const int c = replay.manCol + dir->dc, r = replay.manRow + dir->dr;
            const bool push = Grid::inside(c, r) && (replay.board.at(c, r) == Crate || replay.board.at(c, r) == CrateOnGoal);
            if (!playMove(replay, ch)) return std::nullopt;
            used[replay.manCol + BoardCols * replay.manRow] = true;
            // a push leaves its crate one further on
            if (push) used[(c + dir->dc) + BoardCols * (r + dir->dr)] = true;
        }
    }
    if (!shape.keepAllFloor) {
        int c0 = BoardCols, c1 = -1;
        for (int i = 0; i < BoardCells; ++i)
            if (room.raw(i) == tovrik::Floor) c0 = std::min(c0, i % BoardCols), c1 = std::max(c1, i % BoardCols);
        auto image = [&](int i) { return shape.mirrored ? (c0 + c1 - i % BoardCols) + BoardCols * (i / BoardCols) : i; };
        for (int i = 0; i < BoardCells; ++i)
            if (layout.raw(i) == tovrik::Floor && !used[i] && !used[image(i)]) layout.raw(i) = Wall;
    }
    trimWalls(layout);
    layout = centred(layout, shape.wholeBoard);
    // the counters cover the top corners and the window cuts the bottom row
    for (int c = 0; c < BoardCols; ++c)
        if (layout.at(c, BoardRows - 1) > Wall) return std::nullopt;
    for (int r : {0, 1})
        for (int c : {0, 1, BoardCols - 2, BoardCols - 1})
            if (layout.at(c, r) != Outside) return std::nullopt;
    if (!solves(layout, level.moves)) return std::nullopt;
    level.layout = layout;
    level.floorCells = 0;
    for (int i = 0; i < BoardCells; ++i) level.floorCells += layout.raw(i) >= tovrik::Floor;
    return level;
}

// The level whose start is position `chosen` of the backward search: the man
// placed, the pulls read back as pushes, and the floor they never touch walled up.
std::optional<GeneratedLevel> realise(std::mt19937& rng, const RoomShape& shape, const Grid& room, const Cells& f,
                                      Search& back, const PushDistances& distances,
                                      std::uint32_t chosen) {
    const int k = shape.crates;
    if (back.states.depth[chosen] < std::max(2, k)) return std::nullopt;
    const auto* start = back.states.at(chosen);
    if (shape.allCratesOff)
        for (int j = 0; j < k; ++j)
            if (f.goal[start[j]]) return std::nullopt;

    // the man starts somewhere on floor in the area the first push needs
    back.markCrates(start);
    back.reach.flood(f, back.crateAt, back.crateStamp, start[k]);
    std::vector<int> manCells;
    for (int q = 0; q < back.reach.count; ++q)
        if (!f.goal[back.reach.cells[q]]) manCells.push_back(back.reach.cells[q]);
    if (manCells.empty()) return std::nullopt;
    const int man = manCells[rng() % manCells.size()];

    Grid layout = room;
    for (int i = 0; i < BoardCells; ++i)
        if (f.goal[i]) layout.raw(i) = Goal;
    for (int j = 0; j < k; ++j) layout.raw(start[j]) = f.goal[start[j]] ? CrateOnGoal : Crate;
    layout.raw(man) = ManStart;

    // read the pulls back as pushes, walking the man between them
    GeneratedLevel level;
    level.crates = k;
    level.searchStates = back.states.size();
    level.boundGap = back.states.depth[chosen] - matchedPushes(distances, start, k);
    level.fewest = shape.rounds <= 1;
    PlayPosition pos = setUpPosition(layout);
    int lastCrate = -1;
    for (std::uint32_t i = chosen; back.states.depth[i] > 0; i = back.states.parent[i]) {
        const int m = back.states.moveCell[i], d = back.states.moveDir[i];
        const int behind = f.next[m][(d + 2) % 4];
        if (!walkTo(pos, behind)) return std::nullopt;
        if (!playMove(pos, Directions[d].digit)) return std::nullopt;
        ++level.pushes;
        if (m != lastCrate) ++level.crateChanges;
        lastCrate = f.next[m][d];
    }
    if (!isSolved(pos.board, pos.goalCount)) return std::nullopt;
    level.moves = pos.moveHistory;
    return cutToUse(shape, room, layout, std::move(level));
}


// One pull: the crate at `from` comes one cell towards the man, who stood
// beside it on the side `dir` and steps back one cell further.
struct Pull {
    int from;
    int dir;
};

// The long pulls of a large level: every crate in turn, the one the man
// reaches first, pulled along a path of its own from its goal to far floor;
// then, round by round, some of them pulled again into the cells the crates
// passed through most, where they stand in the others' way. Read back, the
// pulls are a solution; up to `choices` starts in one room.
std::vector<GeneratedLevel> pulledApart(std::mt19937& rng, const RoomShape& shape, const Grid& room,
                                        const Grid& withGoals, const std::vector<int>& floors, int choices) {
    const int k = shape.crates;
    const Cells f(withGoals);
    const auto distances = pushDistances(withGoals);
    // pushes from each cell to the nearest goal
    std::array<int, BoardCells> home{};
    for (int i = 0; i < BoardCells; ++i) {
        int best = solver::NoPath;
        for (const auto& d : distances) best = std::min<int>(best, d[static_cast<std::size_t>(i)]);
        home[i] = best;
    }
    auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    std::array<bool, BoardCells> occupied{};
    // the man's area from a cell, crates in the way; its first cell and, when
    // asked, each cell's walk from the start
    std::array<int, BoardCells> walk{};
    auto area = [&](int from, bool withWalk) {
        std::array<bool, BoardCells> seen{};
        std::array<int, BoardCells> queue{};
        int n = 0, least = from;
        queue[n++] = from;
        seen[from] = true;
        if (withWalk) walk.fill(-1), walk[from] = 0;
        for (int q = 0; q < n; ++q)
            for (int d = 0; d < 4; ++d) {
                const int c = f.next[queue[q]][d];
                if (c < 0 || !f.open[c] || occupied[c] || seen[c]) continue;
                seen[c] = true;
                queue[n++] = c;
                least = std::min(least, c);
                if (withWalk) walk[c] = walk[queue[q]] + 1;
            }
        return std::pair{least, seen};
    };

    std::vector<GeneratedLevel> made;
    std::set<std::vector<int>> crateSets;
    for (int choice = 0; choice < std::max(1, choices) * 3 && static_cast<int>(made.size()) < std::max(1, choices);
         ++choice) {
        std::vector<int> crate(floors.begin(), floors.begin() + k);
        occupied.fill(false);
        for (int c : crate) occupied[c] = true;
        // the man starts in the largest area the crates on their goals leave
        std::vector<int> manCells;
        std::array<bool, BoardCells> inArea{};
        for (int c : floors) {
            if (occupied[c] || inArea[c]) continue;
            const auto seen = area(c, false).second;
            std::vector<int> cells;
            for (int i = 0; i < BoardCells; ++i)
                if (seen[i]) inArea[i] = true, cells.push_back(i);
            if (cells.size() > manCells.size()) manCells = cells;
        }
        std::erase_if(manCells, [&](int c) { return f.goal[c]; });
        if (manCells.empty()) return made;
        int man = manCells[static_cast<std::size_t>(rnd(static_cast<int>(manCells.size())))];
        std::vector<Pull> pulls;
        std::array<int, BoardCells> traffic{};
        // the pieces the crates cut the free floor into
        auto pieces = [&] {
            std::array<bool, BoardCells> seen{};
            int n = 0;
            for (int c = 0; c < BoardCells; ++c) {
                if (!f.open[c] || occupied[c] || seen[c]) continue;
                ++n;
                const auto piece = area(c, false).second;
                for (int i = 0; i < BoardCells; ++i) seen[i] = seen[i] || piece[i];
            }
            return n;
        };

        // pulls crate j along one path; `far` picks the end farthest from the
        // goals, otherwise the busiest cell. False when it cannot move
        auto run = [&](int j, bool far) {
            struct Node {
                int crate, man, parent, dir;
            };
            std::vector<Node> nodes{{crate[static_cast<std::size_t>(j)], man, -1, -1}};
            std::vector<bool> met(static_cast<std::size_t>(BoardCells * BoardCells), false);
            occupied[crate[static_cast<std::size_t>(j)]] = false;
            auto key = [&](int c, int m) {
                occupied[c] = true;
                const int least = area(m, false).first;
                occupied[c] = false;
                return static_cast<std::size_t>(c * BoardCells + least);
            };
            met[key(nodes[0].crate, man)] = true;
            for (std::size_t q = 0; q < nodes.size(); ++q) {
                const Node node = nodes[q];
                occupied[node.crate] = true;
                const auto reach = area(node.man, false).second;
                occupied[node.crate] = false;
                for (int d = 0; d < 4; ++d) {
                    const int a = f.next[node.crate][d];
                    if (a < 0 || !f.open[a] || occupied[a] || !reach[a]) continue;
                    const int b = f.next[a][d];
                    if (b < 0 || !f.open[b] || occupied[b]) continue;
                    const std::size_t id = key(a, b);
                    if (met[id]) continue;
                    met[id] = true;
                    nodes.push_back({a, b, static_cast<int>(q), d});
                }
            }
            std::vector<std::pair<int, int>> ends;  // score, node
            for (std::size_t q = 1; q < nodes.size(); ++q) {
                const int c = nodes[q].crate;
                if (f.goal[c] || home[c] >= solver::NoPath) continue;
                ends.emplace_back(far ? 4 * home[c] + rnd(24) : 8 * traffic[c] + rnd(8), static_cast<int>(q));
            }
            std::stable_sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            // a crate taken far away leaves the floor in one piece, so the
            // man can still get to the others; one pulled into the way need not
            occupied[nodes[0].crate] = true;
            const int piecesBefore = pieces();
            occupied[nodes[0].crate] = false;
            int pick = -1;
            for (const auto& [score, q] : ends) {
                const Node& n = nodes[static_cast<std::size_t>(q)];
                occupied[n.crate] = true;
                const bool whole = !far || pieces() <= piecesBefore;
                occupied[n.crate] = false;
                if (whole) {
                    pick = q;
                    break;
                }
            }
            if (pick < 0) {
                occupied[crate[static_cast<std::size_t>(j)]] = true;
                return false;
            }
            std::vector<Pull> path;
            for (int q = pick; nodes[static_cast<std::size_t>(q)].parent >= 0; q = nodes[static_cast<std::size_t>(q)].parent) {
                const Node& n = nodes[static_cast<std::size_t>(q)];
                path.push_back({nodes[static_cast<std::size_t>(n.parent)].crate, n.dir});
                ++traffic[n.crate];
            }
            pulls.insert(pulls.end(), path.rbegin(), path.rend());
            crate[static_cast<std::size_t>(j)] = nodes[static_cast<std::size_t>(pick)].crate;
            man = nodes[static_cast<std::size_t>(pick)].man;
            occupied[crate[static_cast<std::size_t>(j)]] = true;
            return true;
        };
        // the crates in the order the man reaches them, the nearest first
        auto byWalk = [&](std::vector<int> which) {
            area(man, true);
            auto reachIn = [&](int j) {
                int least = 1 << 20;
                for (int d = 0; d < 4; ++d) {
                    const int c = f.next[crate[static_cast<std::size_t>(j)]][d];
                    if (c >= 0 && walk[c] >= 0) least = std::min(least, walk[c]);
                }
                return least;
            };
            std::stable_sort(which.begin(), which.end(), [&](int a, int b) { return reachIn(a) < reachIn(b); });
            return which;
        };
        std::vector<int> waiting(static_cast<std::size_t>(k));
        for (int j = 0; j < k; ++j) waiting[static_cast<std::size_t>(j)] = j;
        bool stuck = false;
        while (!waiting.empty() && !stuck) {
            stuck = true;
            for (int j : byWalk(waiting))
                if (run(j, true)) {
                    std::erase(waiting, j);
                    stuck = false;
                    break;
                }
        }
        if (stuck) continue;
        for (int round = 1; round < shape.rounds; ++round) {
            std::vector<int> some(static_cast<std::size_t>(k));
            for (int j = 0; j < k; ++j) some[static_cast<std::size_t>(j)] = j;
            std::shuffle(some.begin(), some.end(), rng);
            some.resize(static_cast<std::size_t>(std::max(1, k / 3)));
            for (int j : byWalk(some)) run(j, false);
        }
        if (!crateSets.insert(std::vector<int>(crate.begin(), crate.end())).second) continue;

        // the man starts where the last pull left him
        Grid layout = room;
        for (int i = 0; i < BoardCells; ++i)
            if (f.goal[i]) layout.raw(i) = Goal;
        for (int c : crate) layout.raw(c) = f.goal[c] ? CrateOnGoal : Crate;
        if (layout.raw(man) != tovrik::Floor && layout.raw(man) != Goal) continue;
        layout.raw(man) = ManStart;
        GeneratedLevel level;
        level.crates = k;
        level.pushes = static_cast<int>(pulls.size());
        std::vector<std::uint16_t> start(crate.begin(), crate.end());
        std::sort(start.begin(), start.end());
        level.boundGap = level.pushes - matchedPushes(distances, start.data(), k);
        PlayPosition pos = setUpPosition(layout);
        bool played = true;
        int lastCrate = -1;
        for (auto p = pulls.rbegin(); p != pulls.rend() && played; ++p) {
            const int to = f.next[p->from][p->dir];
            played = walkTo(pos, f.next[to][p->dir]) && playMove(pos, Directions[(p->dir + 2) % 4].digit);
            if (to != lastCrate) ++level.crateChanges;
            lastCrate = p->from;
        }
        if (!played || !isSolved(pos.board, pos.goalCount)) continue;
        level.moves = pos.moveHistory;
        if (auto cut = cutToUse(shape, room, layout, std::move(level))) made.push_back(std::move(*cut));
    }
    return made;
}
}  // namespace

std::vector<GeneratedLevel> generateLevels(std::mt19937& rng, const RoomShape& shape, std::size_t stateLimit,
                                           int choices) {
    const int k = shape.crates;
    if (k < 1 || k > MaxCrates) return {};
    auto room = buildRoom(rng, shape);
    if (!room) return {};
    std::vector<int> floors;
    for (int i = 0; i < BoardCells; ++i)
        if (room->raw(i) == tovrik::Floor) floors.push_back(i);
    if (static_cast<int>(floors.size()) < 3 * k + 5) return {};

    std::shuffle(floors.begin(), floors.end(), rng);
    if (shape.goals == GoalStyle::Room && !shape.mirroredGoals) {
        if (!goalRoom(*room, floors, k, rng)) return {};
    } else if (shape.goals != GoalStyle::Scattered && !goalPatches(*room, floors, k, shape, rng)) {
        return {};
    }
    Grid withGoals = *room;
    std::array<std::uint16_t, MaxCrates + 1> s{};
    for (int i = 0; i < k; ++i) {
        withGoals.raw(floors[static_cast<std::size_t>(i)]) = Goal;
        s[i] = static_cast<std::uint16_t>(floors[static_cast<std::size_t>(i)]);
    }
    sortCrates(s.data(), k);
    if (shape.longPulls) return pulledApart(rng, shape, *room, withGoals, floors, choices);
    const Cells f(withGoals);
    Search back(f, Way::Pull, k);

    // every area the man could finish in is a starting point of the pulls
    back.markCrates(s.data());
    std::array<bool, BoardCells> covered{};
    for (int c : floors) {
        if (back.crateAt[c] == back.crateStamp || covered[c]) continue;
        back.reach.flood(f, back.crateAt, back.crateStamp, c);
        for (int q = 0; q < back.reach.count; ++q) covered[back.reach.cells[q]] = true;
        s[k] = static_cast<std::uint16_t>(back.reach.topLeft);
        back.states.insert(s.data(), 0xffffffffu, 0, 0, 0);
    }
    // each round searches on from the position the last one chose, so the
    // pulls go deeper than one search of that size reaches
    std::uint32_t chosen = 0;
    std::vector<std::uint32_t> picks;
    const auto distances = pushDistances(withGoals);
    for (int round = 0; round < std::max(1, shape.rounds); ++round) {
        std::size_t first = 0;
        if (round > 0) {
            first = back.states.size();
            back.expand(chosen);
        }
        const std::size_t limit = first + stateLimit;
        for (std::size_t i = first; i < back.states.size() && back.states.size() < limit; ++i)
            back.expand(static_cast<std::uint32_t>(i));
        if (back.states.size() == first) break;

        // the positions with the most crates away from their goals, and of
        // those the deepest; or, with a weight on it, among the last few
        // depths those whose pushes most exceed what the solver's lower
        // bound sees
        auto offGoals = [&](std::size_t i) {
            int off = 0;
            for (int j = 0; j < k; ++j) off += !f.goal[back.states.at(i)[j]];
            return off;
        };
        int maxDepth = back.states.depth.back();
        // only the positions with every crate off its goal count, however
        // deep the others go; the rounds before the last only lead there
        std::size_t last = back.states.size();
        const bool allOff = shape.deepestAllOff && round + 1 >= std::max(1, shape.rounds);
        if (allOff) {
            while (last > first && offGoals(last - 1) < k) --last;
            if (last == first) return {};
            maxDepth = back.states.depth[last - 1];
        }
        if (shape.rounds <= 1 && maxDepth < std::max(2, k)) return {};
        const int lowest = shape.gapWeight > 0 || shape.minBeyond > 0 ? std::max(0, maxDepth - 4) : maxDepth;
        const int lastDepth = back.states.depth[chosen];  // of the last round's start
        auto keyOf = [&](std::size_t i) {
            const int depth = back.states.depth[i];
            if (shape.gapWeight <= 0) return static_cast<double>(depth);
            const int h = matchedPushes(distances, back.states.at(i), k);
            // the first search's depths are the fewest pushes; later ones
            // only bound them from above, so there the crates' distance
            // from the goals counts instead
            return round == 0 ? depth + shape.gapWeight * (depth - h) : 3.0 * h + (depth - lastDepth);
        };
        struct Ranked {
            int off;
            double key;
            std::uint32_t index;
        };
        std::vector<Ranked> ranked;  // the deepest first
        for (std::size_t i = last; i-- > first && back.states.depth[i] >= lowest;) {
            const int off = offGoals(i);
            if (allOff && off < k) continue;
            // only a search in one round has the fewest pushes as its depths,
            // so only there does a start show how far it goes beyond
            // pushing straight home
            if (shape.minBeyond > 0 && shape.rounds <= 1) {
                const int h = matchedPushes(distances, back.states.at(i), k);
                if (back.states.depth[i] - h < std::ceil(shape.minBeyond * h)) continue;
            }
            ranked.push_back({off, keyOf(i), static_cast<std::uint32_t>(i)});
        }
        if (ranked.empty()) return {};
        std::vector<std::uint32_t> candidates;
        double bestKey = -1e9;
        int bestOff = -1;
        for (const auto& r : ranked) {
            if (r.off > bestOff || (r.off == bestOff && r.key > bestKey)) candidates.clear(), bestKey = r.key, bestOff = r.off;
            if (r.key == bestKey && r.off == bestOff) candidates.push_back(r.index);
        }
        chosen = candidates[rng() % candidates.size()];
        // several starts from the last search, the best first: the caller
        // keeps the one that plays hardest
        if (choices > 1 && round + 1 >= std::max(1, shape.rounds)) {
            std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
                return a.off != b.off ? a.off > b.off : a.key > b.key;
            });
            // one start for each layout of the crates: the man's area alone
            // makes no new puzzle
            std::set<std::vector<std::uint16_t>> crateSets;
            picks.assign(1, chosen);
            crateSets.insert(std::vector<std::uint16_t>(back.states.at(chosen), back.states.at(chosen) + k));
            for (const auto& r : ranked) {
                if (static_cast<int>(picks.size()) >= choices) break;
                const auto* st = back.states.at(r.index);
                if (crateSets.insert(std::vector<std::uint16_t>(st, st + k)).second) picks.push_back(r.index);
            }
        }
    }
    if (picks.empty()) picks.push_back(chosen);
    std::vector<GeneratedLevel> made;
    for (const std::uint32_t pick : picks)
        if (auto level = realise(rng, shape, *room, f, back, distances, pick)) made.push_back(std::move(*level));
    return made;
}

std::optional<GeneratedLevel> generateLevel(std::mt19937& rng, const RoomShape& shape, std::size_t stateLimit) {
    auto made = generateLevels(rng, shape, stateLimit, 1);
    if (made.empty()) return std::nullopt;
    return std::move(made.front());
}

std::optional<int> fewestPushes(const Grid& layout, std::size_t stateLimit) {
    const Cells f(layout);
    std::array<std::uint16_t, MaxCrates + 1> s{};
    int k = 0, man = -1;
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = layout.raw(i);
        if (v == Crate || v == CrateOnGoal) {
            if (k == MaxCrates) return std::nullopt;
            s[k++] = static_cast<std::uint16_t>(i);
        }
        if (v == ManStart) man = i;
    }
    if (man < 0 || k == 0) return -1;
    Search fwd(f, Way::Push, k);
    fwd.markCrates(s.data());
    fwd.reach.flood(f, fwd.crateAt, fwd.crateStamp, man);
    s[k] = static_cast<std::uint16_t>(fwd.reach.topLeft);
    fwd.states.insert(s.data(), 0xffffffffu, 0, 0, 0);
    if (fwd.solved(s.data())) return 0;
    for (std::uint32_t i = 0; i < fwd.states.size(); ++i) {
        if (fwd.states.size() > stateLimit) return std::nullopt;
        const long hit = fwd.expand(i);
        if (hit >= 0) return fwd.states.depth[static_cast<std::size_t>(hit)];
    }
    return -1;
}

}  // namespace tovrik::levelgen

// Makes the solver's set of big levels: 9 to 24 crates, about 120 floor
// cells, every goal packed into one walled goal room with one or two doors,
// and the rest of the board a few joined rooms with pillars. Each level is
// made backwards: the crates start on their goals and the man pulls them out
// into the rooms, so reversing his pulls is a solution. That solution is
// replayed through the game's rules before the level is kept, and written
// beside the level file as its certificate, one line of move digits a level.
//
//   tovrik_make_big_levels OUT.tvk OUT.certificates COUNT [SEED]

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/level_record.h"
#include "model/step_rules.h"

using namespace tovrik;

namespace {

constexpr int Dc[4] = {-1, 0, 1, 0};
constexpr int Dr[4] = {0, -1, 0, 1};
constexpr char Digit[4] = {'7', '8', '9', '0'};

int step(int cell, int d) {
    const int c = cell % BoardCols + Dc[d], r = cell / BoardCols + Dr[d];
    return Grid::inside(c, r) ? c + BoardCols * r : -1;
}

struct Plan {
    std::array<bool, BoardCells> floor{};
    std::array<bool, BoardCells> goal{};
    int floorCount = 0;
};

bool connected(const std::array<bool, BoardCells>& floor) {
    std::vector<int> queue;
    std::array<bool, BoardCells> seen{};
    int total = 0;
    for (int i = 0; i < BoardCells; ++i)
        if (floor[i]) {
            ++total;
            if (queue.empty()) queue.push_back(i), seen[i] = true;
        }
    for (std::size_t q = 0; q < queue.size(); ++q)
        for (int d = 0; d < 4; ++d) {
            const int n = step(queue[q], d);
            if (n >= 0 && floor[n] && !seen[n]) seen[n] = true, queue.push_back(n);
        }
    return static_cast<int>(queue.size()) == total;
}

// The rooms: the goal room first, walled off but for its doors, then
// rectangles joined to what is already carved, then pillars that keep the
// floor in one piece.
std::optional<Plan> makePlan(std::mt19937& rng, int crates, int targetFloor) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Plan p;
    std::array<bool, BoardCells> reserved{};  // the goal room and its wall ring
    int gw = 3, gh = 3;
    while (gw * gh < crates + std::max(3, crates / 2)) (gw <= gh ? gw : gh) += 1;
    if (pick(0, 1)) std::swap(gw, gh);
    if (gw > 8 || gh > 6) return std::nullopt;
    const int gc = pick(1, BoardCols - 1 - gw), gr = pick(1, BoardRows - 1 - gh);
    for (int r = gr - 1; r <= gr + gh; ++r)
        for (int c = gc - 1; c <= gc + gw; ++c) reserved[c + BoardCols * r] = true;
    std::vector<int> room;
    for (int r = gr; r < gr + gh; ++r)
        for (int c = gc; c < gc + gw; ++c) room.push_back(c + BoardCols * r), p.floor[room.back()] = true;
    // the goals packed from the corner farthest from a door; the spare cells
    // of the room stay floor, by the doors
    const int corner = pick(0, 3);
    std::sort(room.begin(), room.end(), [&](int a, int b) {
        auto key = [&](int x) {
            const int c = x % BoardCols - gc, r = x / BoardCols - gr;
            const int cc = corner & 1 ? gw - 1 - c : c, rr = corner & 2 ? gh - 1 - r : r;
            return cc + rr;
        };
        return key(a) < key(b) || (key(a) == key(b) && a < b);
    });
    for (int k = 0; k < crates; ++k) p.goal[room[static_cast<std::size_t>(k)]] = true;
    // doors: ring cells beside a spare room cell, each with a porch outside
    // that the other rooms grow from
    std::vector<std::pair<int, int>> doors;
    for (int i = 0; i < BoardCells; ++i) {
        if (!reserved[i] || p.floor[i]) continue;
        for (int d = 0; d < 4; ++d) {
            const int in = step(i, d), out = step(i, (d + 2) % 4);
            if (in < 0 || out < 0 || !p.floor[in] || p.goal[in]) continue;
            const int oc = out % BoardCols, orow = out / BoardCols;
            if (oc < 1 || oc > BoardCols - 2 || orow < 1 || orow > BoardRows - 2) continue;
            doors.emplace_back(i, out);
        }
    }
    if (doors.empty()) return std::nullopt;
    std::shuffle(doors.begin(), doors.end(), rng);
    const int doorCount = std::min<int>(static_cast<int>(doors.size()), crates > 14 ? 2 : pick(1, 2));
    for (int k = 0; k < doorCount; ++k)
        p.floor[doors[static_cast<std::size_t>(k)].first] = true, p.floor[doors[static_cast<std::size_t>(k)].second] = true;
    for (int tries = 0; tries < 4000; ++tries) {
        int count = 0;
        for (bool f : p.floor) count += f;
        if (count >= targetFloor) break;
        const int w = pick(2, 6), h = pick(2, 5);
        const int c0 = pick(1, BoardCols - 1 - w), r0 = pick(1, BoardRows - 1 - h);
        bool clash = false, touches = false;
        for (int r = r0; r < r0 + h && !clash; ++r)
            for (int c = c0; c < c0 + w; ++c) {
                const int i = c + BoardCols * r;
                if (reserved[i]) clash = true;
                for (int d = 0; d < 4; ++d) {
                    const int n = step(i, d);
                    if (n >= 0 && p.floor[n] && !reserved[n]) touches = true;
                }
            }
        if (clash || !touches) continue;
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c) p.floor[c + BoardCols * r] = true;
    }
    if (!connected(p.floor)) return std::nullopt;
    // pillars in the open rooms
    for (int k = 0, placed = 0; k < 400 && placed < 6; ++k) {
        const int i = pick(0, BoardCells - 1);
        if (!p.floor[i] || reserved[i]) continue;
        int open = 0;
        for (int d = 0; d < 4; ++d) {
            const int n = step(i, d);
            open += n >= 0 && p.floor[n];
        }
        if (open < 4) continue;
        p.floor[i] = false;
        if (connected(p.floor)) ++placed;
        else p.floor[i] = true;
    }
    for (bool f : p.floor) p.floorCount += f;
    if (p.floorCount < targetFloor - 15) return std::nullopt;
    return p;
}

// Walk distance of every cell from the nearest goal, crates ignored.
std::array<int, BoardCells> goalDistance(const Plan& p) {
    std::array<int, BoardCells> dist;
    dist.fill(-1);
    std::vector<int> queue;
    for (int i = 0; i < BoardCells; ++i)
        if (p.goal[i]) dist[i] = 0, queue.push_back(i);
    for (std::size_t q = 0; q < queue.size(); ++q)
        for (int d = 0; d < 4; ++d) {
            const int n = step(queue[q], d);
            if (n >= 0 && p.floor[n] && dist[n] < 0) dist[n] = dist[queue[q]] + 1, queue.push_back(n);
        }
    return dist;
}

struct Made {
    Grid layout;
    std::string certificate;
};

// The man pulls the crates out of the goal room, preferring pulls that take
// a crate farther from the goals; the level is where he stops.
std::optional<Made> pullOut(std::mt19937& rng, const Plan& p, int crates, int pulls) {
    std::array<bool, BoardCells> crate = p.goal;
    const auto dist = goalDistance(p);
    std::vector<int> spare;
    for (int i = 0; i < BoardCells; ++i)
        if (p.floor[i] && !crate[i]) spare.push_back(i);
    if (spare.empty()) return std::nullopt;
    int man = spare[std::uniform_int_distribution<std::size_t>(0, spare.size() - 1)(rng)];
    struct Pull {
        int man, dir;  // the man's cell before the pull, and the way he steps
    };
    std::vector<Pull> done;
    for (int k = 0; k < pulls; ++k) {
        std::array<bool, BoardCells> reach{};
        std::vector<int> queue{man};
        reach[man] = true;
        for (std::size_t q = 0; q < queue.size(); ++q)
            for (int d = 0; d < 4; ++d) {
                const int n = step(queue[q], d);
                if (n >= 0 && p.floor[n] && !crate[n] && !reach[n]) reach[n] = true, queue.push_back(n);
            }
        std::vector<Pull> options;
        std::vector<double> weights;
        for (int m : queue)
            for (int d = 0; d < 4; ++d) {
                const int to = step(m, d), from = step(m, (d + 2) % 4);
                if (to < 0 || from < 0 || !p.floor[to] || crate[to] || !crate[from]) continue;
                options.push_back({m, d});
                const int gain = dist[m] - dist[from];
                weights.push_back(gain > 0 ? 10.0 : gain == 0 ? 2.0 : 1.0);
            }
        if (options.empty()) break;
        const Pull pl = options[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(rng)];
        const int from = step(pl.man, (pl.dir + 2) % 4);
        crate[from] = false;
        crate[pl.man] = true;
        man = step(pl.man, pl.dir);
        done.push_back(pl);
    }
    int off = 0;
    for (int i = 0; i < BoardCells; ++i) off += crate[i] && !p.goal[i];
    if (2 * off < crates) {
        static int low = 0;
        if (++low % 100 == 0) std::fprintf(stderr, "pulled out too few: %d of %d\n", off, crates);
        return std::nullopt;
    }
    Made made;
    for (int i = 0; i < BoardCells; ++i) {
        bool nearFloor = false;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int c = i % BoardCols + dc, r = i / BoardCols + dr;
                if (Grid::inside(c, r) && p.floor[c + BoardCols * r]) nearFloor = true;
            }
        std::int16_t v = nearFloor ? Wall : Outside;
        if (p.floor[i]) v = crate[i] ? (p.goal[i] ? CrateOnGoal : Crate) : (p.goal[i] ? Goal : Floor);
        made.layout.raw(i) = v;
    }
    // the man cannot start on a goal: any cell of his area serves as well
    if (p.goal[man]) {
        std::array<bool, BoardCells> reach{};
        std::vector<int> queue{man};
        reach[man] = true;
        for (std::size_t q = 0; q < queue.size() && p.goal[man]; ++q)
            for (int d = 0; d < 4; ++d) {
                const int n = step(queue[q], d);
                if (n < 0 || !p.floor[n] || crate[n] || reach[n]) continue;
                reach[n] = true;
                queue.push_back(n);
                if (!p.goal[n]) man = n;
            }
        if (p.goal[man]) return std::nullopt;
    }
    made.layout.raw(man) = ManStart;
    // the pulls backwards are pushes: walk to where each one ends and push back
    PlayPosition pos = setUpPosition(made.layout);
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        const int target = step(it->man, it->dir);
        const int start = pos.manCol + BoardCols * pos.manRow;
        std::array<int, BoardCells> prev;
        prev.fill(-1);
        prev[start] = start * 4;
        std::vector<int> queue{start};
        for (std::size_t q = 0; q < queue.size() && prev[target] < 0; ++q)
            for (int d = 0; d < 4; ++d) {
                const int n = step(queue[q], d);
                if (n < 0 || prev[n] >= 0) continue;
                const auto v = pos.board.raw(n);
                if (v == Outside || v == Wall || v == Crate || v == CrateOnGoal) continue;
                prev[n] = queue[q] * 4 + d;
                queue.push_back(n);
            }
        if (prev[target] < 0) return std::nullopt;
        std::string walk;
        for (int c = target; c != start; c = prev[c] / 4) walk.push_back(Digit[prev[c] % 4]);
        std::reverse(walk.begin(), walk.end());
        walk.push_back(Digit[(it->dir + 2) % 4]);
        for (char ch : walk)
            if (!playMove(pos, ch)) return std::nullopt;
    }
    if (!isSolved(pos.board, pos.goalCount) || made.layout.count(Goal) + made.layout.count(CrateOnGoal) != crates)
        return std::nullopt;
    made.certificate = pos.moveHistory;
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tovrik_make_big_levels OUT.tvk OUT.certificates COUNT [SEED]\n");
        return 2;
    }
    const int count = std::stoi(argv[3]);
    std::mt19937 rng(argc > 4 ? static_cast<unsigned>(std::stoul(argv[4])) : 16u);
    std::ofstream levels(argv[1], std::ios::binary), certs(argv[2]);
    for (int n = 0; n < count;) {
        // crate counts spread over 9..24 with the middle most common
        const int crates = 9 + (n * 7 + 3) % 16;
        const auto plan = makePlan(rng, crates, 110 + static_cast<int>(rng() % 25));
        if (!plan) {
            static int bad = 0;
            if (++bad % 1000 == 0) std::fprintf(stderr, "%d plans refused\n", bad);
            continue;
        }
        const auto made = pullOut(rng, *plan, crates, 60 * crates);
        if (!made) continue;
        const auto record = encodeRecord(made->layout);
        levels.write(record.data(), static_cast<std::streamsize>(record.size()));
        certs << made->certificate << "\n";
        std::printf("level %2d: %2d crates, %3d floor cells, certificate of %zu moves\n", ++n, crates,
                    plan->floorCount, made->certificate.size());
        std::fflush(stdout);
    }
    return levels && certs ? 0 : 1;
}

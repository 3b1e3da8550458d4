#include "solver/deadlocks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace tovrik::solver {

namespace {

constexpr std::size_t MaxPatterns = 1 << 16;
// The corral searches are kept small: bigger ones cost more time than the
// positions they save, unless what they prove is kept for the whole level.
constexpr std::size_t SubBudget = 100, LargeSubBudget = 1000;
constexpr int SubCrates = 3, LargeSubCrates = 5;
// positions of the level's searches before the large corral searches begin,
// and what they may spend in each position after that
constexpr std::uint64_t LargeAfter = 100000, LargeSpendPerPosition = 2;
constexpr std::size_t CorralCacheSize = std::size_t{1} << 16;
// the searches round a pushed crate: its crates at most, positions each, and
// positions for each of the level's own all of them together
constexpr int LocalCrates = 5;
constexpr std::size_t LocalBudget = 1000;
constexpr std::uint64_t LocalSpendPerPosition = 1;
constexpr std::uint64_t LocalKey = 0x5bd1e9955bd1e995ull;  // their answers apart from the corrals'
// the searches of corrals of more crates than the large ones: positions
// each, and positions for each of the level's own after the first ones
constexpr std::size_t WideBudget = 300;
constexpr std::uint64_t WideSpendPerPosition = 2;
constexpr std::uint64_t WideKey = 0x2545f4914f6cdd1dull;  // their answers apart from the others'
// sets of crates frozen on goals whose reach is kept
constexpr std::size_t WalledReachKept = 64;

}  // namespace

// Corrals are judged by whether their crates can reach goals, which says
// something only when every crate must end on one: the search starts these
// only then.
void Deadlocks::start(bool patterns, LearnedDeadlocks* kept, bool large, bool wide) {
    subBudget_ = large ? LargeSubBudget : SubBudget;
    subCrates_ = large ? LargeSubCrates : SubCrates;
    wideOn_ = wide;
    const std::size_t most = std::max({subBudget_, LocalBudget, wide ? WideBudget : 0});
    sub_.reserve(most);
    subStack_.reserve(most);
    subTable_.assign(std::bit_ceil(2 * most), 0);
    if (kept) learned_ = kept;
    if (!learned_->corralsKnown) {
        corralCache_.assign(CorralCacheSize, CacheEntry{0, 0});
        wideCache_.assign(wide ? CorralCacheSize : 0, CacheEntry{0, 0});
    }
    if (wide && wideCache_.empty()) wideCache_.assign(CorralCacheSize, CacheEntry{0, 0});
    learned_->corralsKnown = kept != nullptr;
    patternsOn_ = patterns && level_.freezeSound;
}

// A crate that can move along neither axis, now or ever: walls, dead cells,
// or crates that are stuck themselves (the crate in question counting as a
// wall while they are looked at).
bool Deadlocks::axisBlocked(const Bits& crates, int c, int axis) {
    const int a = level_.next[c][axis], b = level_.next[c][axis + 2];
    auto wall = [&](int x) { return x < 0 || !level_.crateFloor[x] || tempWall_[x]; };
    if (wall(a) || wall(b)) return true;
    if (level_.exact && level_.dead[a] && level_.dead[b]) return true;
    if (crates.test(a) && frozen(crates, a)) return true;
    if (crates.test(b) && frozen(crates, b)) return true;
    return false;
}

bool Deadlocks::frozen(const Bits& crates, int c) {
    tempWall_[c] = true;
    const bool stuck = axisBlocked(crates, c, 0) && axisBlocked(crates, c, 1);
    tempWall_[c] = false;
    return stuck;
}

// After a push onto b: a crate frozen off its goal can never be placed.
bool Deadlocks::pushDeadlocks(const Bits& crates, int b) {
    if (!level_.exact || !level_.freezeSound) return false;
    if (!level_.goal[b]) return frozen(crates, b);
    if (!frozen(crates, b)) return false;
    for (int d = 0; d < 4; ++d) {
        const int n = level_.next[b][d];
        if (n >= 0 && crates.test(n) && !level_.goal[n] && frozen(crates, n)) return true;
    }
    return false;
}

bool Deadlocks::goalFreezeDead(const Bits& crates, int b, bool block, bool cutOff) {
    if (!level_.exact || !level_.freezeSound || !level_.goal[b] || !frozen(crates, b)) return false;
    return (block && frozenBlockDead(crates, b)) || (cutOff && frozenGoalsCutOff(crates));
}

// The crates touching the one on b, and those touching them, are the only
// ones its freeze can have frozen too.
bool Deadlocks::frozenBlockDead(const Bits& crates, int b) {
    std::array<int, MaxMatch> block;
    Bits seen;
    int count = 0;
    block[static_cast<std::size_t>(count++)] = b;
    seen.set(b);
    for (int i = 0; i < count; ++i)
        for (int d = 0; d < 4; ++d) {
            const int n = level_.next[block[static_cast<std::size_t>(i)]][d];
            if (n < 0 || !crates.test(n) || seen.test(n)) continue;
            if (!level_.goal[n] && frozen(crates, n)) return true;
            seen.set(n);
            block[static_cast<std::size_t>(count++)] = n;
        }
    return false;
}

// A crate frozen on a goal never moves again: for the others it is a wall,
// which may cut goals off from every crate still free, or leave more free
// crates wanting a goal that only one of them can reach.
bool Deadlocks::frozenGoalsCutOff(const Bits& crates) {
    const Bits walls = frozenOnGoals(crates);
    return cutOff(crates, walls, reachWithWalls(walls).from);
}

Bits Deadlocks::frozenOnGoals(const Bits& crates) {
    Bits walls;
    for (std::size_t g = 0; g < level_.goals.size(); ++g)
        if (crates.test(level_.goals[g]) && frozen(crates, level_.goals[g])) walls.set(level_.goals[g]);
    return walls;
}

// Every free crate a goal of its own, by augmenting paths.
bool Deadlocks::cutOff(const Bits& crates, const Bits& walls, const std::array<Bits, MaxMatch>& from) const {
    const int goalCount = static_cast<int>(level_.goals.size());
    std::array<int, MaxMatch> crateOf;
    crateOf.fill(-1);
    std::array<int, MaxMatch> cells{};
    int k = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)] & ~walls.w[static_cast<std::size_t>(w)]; bits;
             bits &= bits - 1)
            cells[static_cast<std::size_t>(k++)] = 64 * w + std::countr_zero(bits);
    std::array<std::uint8_t, MaxMatch> tried{};
    std::uint8_t round = 0;
    auto augment = [&](auto& self, int crate) -> bool {
        for (int g = 0; g < goalCount; ++g) {
            const auto gi = static_cast<std::size_t>(g);
            if (walls.test(level_.goals[gi]) || tried[gi] == round || !from[gi].test(cells[static_cast<std::size_t>(crate)]))
                continue;
            tried[gi] = round;
            if (crateOf[gi] < 0 || self(self, crateOf[gi])) {
                crateOf[gi] = crate;
                return true;
            }
        }
        return false;
    };
    for (int c = 0; c < k; ++c) {
        ++round;
        if (!augment(augment, c)) return true;
    }
    return false;
}

// Backwards from each goal free of walls, kept for the sets of walls met
// last, since a frozen crate stays for the rest of the search's branch.
const Deadlocks::WalledReach& Deadlocks::reachWithWalls(const Bits& walls) {
    if (walledReach_.empty()) walledReach_.resize(WalledReachKept);
    WalledReach& slot = walledReach_[wallsSlot(walls, walledReach_.size())];
    if (slot.used && slot.walls == walls) return slot;
    slot.used = true;
    slot.walls = walls;
    for (std::size_t g = 0; g < level_.goals.size(); ++g) {
        Bits target;
        if (!walls.test(level_.goals[g])) target.set(level_.goals[g]);
        slot.from[g] = pushedFrom(target, walls);
    }
    return slot;
}

std::size_t Deadlocks::wallsSlot(const Bits& walls, std::size_t slots) {
    std::uint64_t key = 0;
    for (int w = 0; w < Words; ++w) key = (key ^ walls.w[static_cast<std::size_t>(w)]) * 0x9e3779b97f4a7c15ull;
    return (key ^ (key >> 29)) & (slots - 1);
}

// The walls stand for every position below this one: a crate frozen stays so.
bool Deadlocks::startWalls(const Bits& crates) {
    const Bits walls = frozenOnGoals(crates);
    wallsOn_ = walls != Bits{};
    if (!wallsOn_) return false;
    // the cells from which a crate can still reach some goal left, kept for
    // the sets of walls met last (the matching itself is left to the push
    // that froze them: one search backwards from all goals costs less)
    if (wallsAny_.empty()) wallsAny_.resize(WalledReachKept);
    WalledAny& slot = wallsAny_[wallsSlot(walls, wallsAny_.size())];
    if (!slot.used || slot.walls != walls) {
        slot.used = true;
        slot.walls = walls;
        Bits freeGoals;
        for (int w = 0; w < Words; ++w)
            freeGoals.w[static_cast<std::size_t>(w)] = level_.goalBits.w[static_cast<std::size_t>(w)] & ~walls.w[static_cast<std::size_t>(w)];
        slot.any = pushedFrom(freeGoals, walls);
    }
    wallsReach_ = slot.any;
    for (int w = 0; w < Words; ++w) {
        const auto i = static_cast<std::size_t>(w);
        if (crates.w[i] & ~walls.w[i] & ~slot.any.w[i]) return true;
    }
    return false;
}

// The cells from which a crate can be pushed to one of these, the man
// anywhere but on walls: a crate on p reaches x pushed towards it when the
// man can stand behind p.
Bits Deadlocks::pushedFrom(const Bits& targets, const Bits& walls) const {
    Bits seen = targets;
    std::array<int, BoardCells> queue;
    int head = 0, tail = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = targets.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
            queue[static_cast<std::size_t>(tail++)] = 64 * w + std::countr_zero(bits);
    while (head < tail) {
        const int x = queue[static_cast<std::size_t>(head++)];
        for (int d = 0; d < 4; ++d) {
            const int p = level_.next[x][(d + 2) % 4];  // the crate came from p, pushed in direction d
            if (p < 0 || !level_.crateFloor[p] || walls.test(p) || seen.test(p)) continue;
            const int man = level_.next[p][(d + 2) % 4];
            if (man < 0 || !level_.walkable[man] || walls.test(man)) continue;
            seen.set(p);
            queue[static_cast<std::size_t>(tail++)] = p;
        }
    }
    return seen;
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
std::uint32_t Deadlocks::chooseCorral(const Bits& crates, const std::array<int, BoardCells>& area, int areaCount) {
    const std::uint32_t mine = reach_.stamp;  // the man's area, as the last flood marked it
    const std::uint32_t base = corralLabel_;
    std::uint32_t best = 0;
    int bestPushes = 0;
    Bits bestCrates;
    wideCount_ = 0;
    // the board's steps between floor cells, walls left out, in the order of the directions
    for (int q = 0; q < areaCount; ++q) {
        const int a = area[q];
        for (int k = 0; k < level_.stepCount[a]; ++k) {
            const int start = level_.steps[a][k];
            if (!crates.test(start) || corralMark_[start] > base) continue;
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
                    work |= !level_.goal[x];
                } else {
                    work |= level_.goal[x];
                }
                for (int k = 0; k < level_.stepCount[x]; ++k) {
                    const int n = level_.steps[x][k];
                    if (reach_.seen[n] == mine || corralMark_[n] == label) continue;
                    corralMark_[n] = label;
                    corralCells_[count++] = n;
                }
            }
            if (!work) continue;
            if (wideOn_ && wideCount_ < WideKept && own.count() > LargeSubCrates) wide_[static_cast<std::size_t>(wideCount_++)] = own;
            int inward = 0;
            bool outward = false;
            for (int i = 0; i < count && !outward; ++i) {
                const int c = corralCells_[i];
                if (!crates.test(c)) continue;
                for (int d = 0; d < 4; ++d) {
                    const int m = level_.next[c][(d + 2) % 4];
                    const int b = level_.next[c][d];
                    if (m < 0 || reach_.seen[m] != mine || b < 0 || !level_.crateFloor[b] || crates.test(b) || level_.dead[b]) continue;
                    Bits moved = own;
                    moved.reset(c);
                    moved.set(b);
                    if (pushDeadlocks(moved, b)) continue;
                    if (reach_.seen[b] == mine) {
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
    const std::uint64_t positions = ++learned_->positions;
    if (wideCount_ > 0 && positions >= LargeAfter &&
        learned_->wideSpent <= WideSpendPerPosition * (positions - LargeAfter) && wideCorralDead(area[0]))
        return CorralDeadlocked;
    if (best == 0) return 0;
    // the large searches once the level is no quick one, and while they cost
    // no more than a few positions of the main search's each
    const bool large = subCrates_ > SubCrates && positions >= LargeAfter &&
                       learned_->subSpent <= LargeSpendPerPosition * (positions - LargeAfter);
    const std::size_t budget = large ? subBudget_ : SubBudget;
    if (bestCrates.count() <= (large ? subCrates_ : SubCrates) && corralDeadlocked(bestCrates, area[0], budget))
        return CorralDeadlocked;
    return best;
}

// Whether the corral's crates, alone on the board, can never all stand on
// goals: then with the other crates back in the way they cannot either. The
// answer is kept, and a search that runs out of its budget says no.
bool Deadlocks::corralDeadlocked(const Bits& corralCrates, int man, std::size_t budget) {
    const int topLeft = level_.topLeftOf(corralCrates, man);
    std::uint64_t key = level_.zMan[topLeft];
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = corralCrates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
            key ^= level_.zCrate[static_cast<std::size_t>(64 * w + std::countr_zero(bits))];
    CacheEntry& e = corralCache_[key & (CorralCacheSize - 1)];
    // a small search that ran out proves nothing a larger one might
    const bool larger = budget > SubBudget;
    if (e.key == key && e.deadlocked != 0 && !(larger && e.deadlocked == 2)) return e.deadlocked == 1;
    const bool dead = subSearchFails(corralCrates, topLeft, budget);
    if (learned_->positions >= LargeAfter) learned_->subSpent += sub_.size();
    if (dead && patternsOn_) learnPattern(corralCrates, topLeft);
    e = CacheEntry{key, static_cast<std::uint8_t>(dead ? 1 : larger ? 3 : 2)};
    return dead;
}

// The corrals of more crates than the other searches take, the fewest
// crates first, each searched alone for a way onto goals: late in a long
// search the man has often shut himself in with crates that, even without
// the others, have only a few pushes left, none of them towards a solution.
bool Deadlocks::wideCorralDead(int man) {
    std::sort(wide_.begin(), wide_.begin() + wideCount_, [](const Bits& a, const Bits& b) { return a.count() < b.count(); });
    for (int i = 0; i < wideCount_; ++i) {
        const Bits& crates = wide_[static_cast<std::size_t>(i)];
        const int topLeft = level_.topLeftOf(crates, man);
        std::uint64_t key = level_.zMan[topLeft] ^ WideKey;
        for (int w = 0; w < Words; ++w)
            for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1)
                key ^= level_.zCrate[static_cast<std::size_t>(64 * w + std::countr_zero(bits))];
        CacheEntry& e = wideCache_[key & (wideCache_.size() - 1)];
        if (e.key == key && e.deadlocked != 0) {
            if (e.deadlocked == 1) return true;
            continue;
        }
        const bool dead = subSearchFails(crates, topLeft, WideBudget);
        learned_->wideSpent += sub_.size();
        e = CacheEntry{key, static_cast<std::uint8_t>(dead ? 1 : 2)};
        if (!dead) continue;
        // the few of them lost together, often far apart, learned as a
        // pattern that holds in every branch where they stand so
        if (patternsOn_) {
            Bits core = crates;
            for (int w = 0; w < Words; ++w)
                for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits; bits &= bits - 1) {
                    Bits fewer = core;
                    fewer.reset(64 * w + std::countr_zero(bits));
                    if (fewer.count() == 0) continue;
                    const bool still = subSearchFails(fewer, man, WideBudget);
                    learned_->wideSpent += sub_.size();
                    if (still) core = fewer;
                }
            learnPattern(core, level_.topLeftOf(core, man));
        }
        return true;
    }
    return false;
}

void SubPositions::clear(std::size_t size) {
    mask = size - 1;
    std::fill(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(size), 0u);
    nodes.clear();
    stack.clear();
}

void SubPositions::add(const Bits& crates, int man) {
    std::uint64_t k = static_cast<std::uint64_t>(man) * 0x9e3779b97f4a7c15ull;
    for (auto w : crates.w) k = (k ^ w) * 0xff51afd7ed558ccdull;
    for (std::size_t h = (k ^ (k >> 31)) & mask;; h = (h + 1) & mask) {
        const std::uint32_t v = table[h];
        if (v == 0) {
            nodes.push_back(SubNode{crates, static_cast<std::uint16_t>(man)});
            table[h] = static_cast<std::uint32_t>(nodes.size());
            stack.push_back(static_cast<std::uint32_t>(nodes.size() - 1));
            return;
        }
        if (nodes[v - 1].man == man && nodes[v - 1].crates == crates) return;
    }
}

// Depth first over pushes of the given crates; true only when every
// position was tried and none has them all on goals.
bool Deadlocks::subSearchFails(const Bits& start, int man, std::size_t budget) {
    // a table twice the budget, not the largest one's: it is cleared each time
    const std::size_t size = std::min(subTable_.size(), std::bit_ceil(2 * budget));
    SubPositions seen{sub_, subTable_, subStack_};
    seen.clear(size);
    auto placed = [&](const Bits& b) {
        for (int w = 0; w < Words; ++w)
            if (b.w[static_cast<std::size_t>(w)] & ~level_.goalBits.w[static_cast<std::size_t>(w)]) return false;
        return true;
    };
    if (placed(start)) return false;
    seen.add(start, man);
    while (!subStack_.empty()) {
        const SubNode node = sub_[subStack_.back()];
        subStack_.pop_back();
        reach_.flood(level_, node.crates, node.man);
        std::array<int, BoardCells> area;
        const int areaCount = reach_.count;
        std::copy(reach_.cells.begin(), reach_.cells.begin() + areaCount, area.begin());
        for (int q = 0; q < areaCount; ++q) {
            const int m = area[q];
            for (int d = 0; d < 4; ++d) {
                const int c = level_.next[m][d];
                if (c < 0 || !node.crates.test(c)) continue;
                const int b = level_.next[c][d];
                if (b < 0 || !level_.crateFloor[b] || node.crates.test(b) || level_.dead[b]) continue;
                Bits child = node.crates;
                child.reset(c);
                child.set(b);
                if (pushDeadlocks(child, b)) continue;
                if (placed(child)) return false;
                if (sub_.size() >= budget) return false;
                seen.add(child, level_.topLeftAfterPush(child, c, b, reach_.seen, reach_.stamp, reach_.topLeft));
            }
        }
    }
    return true;
}

void Deadlocks::learnPattern(const Bits& crates, int man) {
    auto& patterns = learned_->patterns;
    if (patterns.size() >= MaxPatterns) return;
    reach_.flood(level_, crates, man);
    LearnedDeadlocks::Pattern p{crates, {}};
    for (int i = 0; i < reach_.count; ++i) p.man.set(reach_.cells[i]);
    const auto id = static_cast<std::uint32_t>(patterns.size());
    patterns.push_back(p);
    std::array<int, MaxMatch> cells{};
    int count = 0;
    for (int w = 0; w < Words; ++w)
        for (std::uint64_t bits = crates.w[static_cast<std::size_t>(w)]; bits && count < MaxMatch; bits &= bits - 1)
            cells[static_cast<std::size_t>(count++)] = 64 * w + std::countr_zero(bits);
    for (int i = 0; i < count; ++i) {
        const int other = cells[static_cast<std::size_t>(count > 1 ? (i + 1) % count : i)];
        learned_->at[static_cast<std::size_t>(cells[static_cast<std::size_t>(i)])].push_back(
            {id, static_cast<std::uint16_t>(other)});
    }
}

// The crates touching the pushed one, corner to corner too, and those
// touching them, no further than two cells from it: where a push most often
// wedges crates that cannot all be placed, though the man can still walk
// round them. Searched while they cost the level's own search no more than
// a position each, the answers kept with the corrals'.
bool Deadlocks::localDead(const Bits& crates, int b, int man) {
    if (!patternsOn_ || learned_->localSpent > LocalSpendPerPosition * learned_->positions) return false;
    std::array<int, LocalCrates> near;
    int count = 0;
    near[static_cast<std::size_t>(count++)] = b;
    Bits group;
    group.set(b);
    bool work = !level_.goal[b];
    const int bc = b % BoardCols, br = b / BoardCols;
    for (int i = 0; i < count; ++i) {
        const int x = near[static_cast<std::size_t>(i)];
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int col = x % BoardCols + dc, row = x / BoardCols + dr;
                if (!Grid::inside(col, row) || std::abs(col - bc) > 2 || std::abs(row - br) > 2) continue;
                const int n = col + BoardCols * row;
                if (!crates.test(n) || group.test(n) || count == LocalCrates) continue;
                group.set(n);
                work |= !level_.goal[n];
                near[static_cast<std::size_t>(count++)] = n;
            }
    }
    if (count < 2 || !work) return false;
    // keyed by the man's own cell: the same wedge is met again by the same push
    std::uint64_t key = level_.zMan[man] ^ LocalKey;
    for (int i = 0; i < count; ++i) key ^= level_.zCrate[static_cast<std::size_t>(near[static_cast<std::size_t>(i)])];
    CacheEntry& e = corralCache_[key & (CorralCacheSize - 1)];
    if (e.key == key && e.deadlocked != 0) return e.deadlocked == 1;
    const bool dead = subSearchFails(group, man, LocalBudget);
    learned_->localSpent += sub_.size();
    e = CacheEntry{key, static_cast<std::uint8_t>(dead ? 1 : 2)};
    if (!dead) return false;
    // the fewest of them that are lost still, for a pattern that holds more often
    for (int i = 0; i < count; ++i) {
        const int x = near[static_cast<std::size_t>(i)];
        if (x == b) continue;
        Bits fewer = group;
        fewer.reset(x);
        const bool still = subSearchFails(fewer, man, LocalBudget);
        learned_->localSpent += sub_.size();
        if (still) group = fewer;
    }
    learnPattern(group, level_.topLeftOf(group, man));
    return true;
}

// Only the patterns with the crate just moved: had one without it matched,
// the position before the push would have matched it too, for the man stood
// beside that crate, in the same area of the pattern's board.
bool Deadlocks::patternDead(const Bits& crates, int moved, int man) const {
    for (const auto& [id, other] : learned_->at[static_cast<std::size_t>(moved)]) {
        if (!crates.test(other)) continue;
        const LearnedDeadlocks::Pattern& p = learned_->patterns[id];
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
void Deadlocks::precomputePatterns() {
    if (learned_->pairsTried) return;
    learned_->pairsTried = true;
    constexpr int Later[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};  // right, down and the two diagonals down
    auto byWall = [&](int cell) {
        for (int d = 0; d < 4; ++d)
            if (level_.next[cell][d] < 0 || !level_.walkable[level_.next[cell][d]]) return true;
        return false;
    };
    std::array<std::uint32_t, BoardCells> tried{};
    std::uint32_t pair = 0;
    for (int a = 0; a < BoardCells; ++a) {
        if (!level_.crateFloor[a] || level_.dead[a]) continue;
        for (const auto& [dc, dr] : Later) {
            const int col = a % BoardCols + dc, row = a / BoardCols + dr;
            if (!Grid::inside(col, row)) continue;
            const int b = col + BoardCols * row;
            if (!level_.crateFloor[b] || level_.dead[b] || (level_.goal[a] && level_.goal[b]) || !byWall(a) || !byWall(b)) continue;
            Bits two;
            two.set(a);
            two.set(b);
            if (pushDeadlocks(two, a) || pushDeadlocks(two, b)) continue;  // the freeze test sees these already
            ++pair;
            for (const int c : {a, b})
                for (int d = 0; d < 4; ++d) {
                    const int m = level_.next[c][d];
                    if (m < 0 || !level_.walkable[m] || two.test(m)) continue;
                    const int top = level_.topLeftOf(two, m);
                    if (tried[top] == pair) continue;
                    tried[top] = pair;
                    if (subSearchFails(two, top, SubBudget)) learnPattern(two, top);
                }
        }
    }
}

}  // namespace tovrik::solver

#include "solver/search.h"

#include <algorithm>

#include "model/step_rules.h"

namespace tovrik::solver {

namespace {

constexpr std::size_t FrontierSize = 8;  // open positions kept when the memory runs out
// a level solved in a few positions is not worth the pairs' searches
constexpr std::uint64_t PairsAfter = 2000;  // positions

}  // namespace

Result Search::run() {
    Result r;
    t0_ = std::chrono::steady_clock::now();
    if (!prepare(r)) return finish(r, Verdict::Unknown);
    if (level_.crateCount < static_cast<int>(level_.goals.size())) return finish(r, Verdict::Unsolvable);
    const Bits start = startingCrates();
    if (level_.solved(start)) return finish(r, Verdict::Solved);
    if (!store_.start(features_.compact && mode_ == Mode::Fast, start)) return finish(r, Verdict::Unknown);
    corrals_ = level_.exact;
    if (corrals_)
        deadlocks_.start(features_.patterns, features_.keepLearned ? &learned_ : nullptr, features_.largeCorrals,
                         features_.wideCorrals);
    const int h0 = bound_.of(start, level_.manStart);
    if (h0 >= NoPath) return finish(r, Verdict::Unsolvable);
    addStart(start, h0);
    if (pull_) {
        // the search from the goals may have come here in an earlier search
        const Node& first = store_[0];
        const std::uint32_t pulled = pull_->find(first.crateKey ^ level_.zMan[first.man], start, first.man);
        if (pulled != None)
            if (const auto end = meet(0, pulled, r)) return finish(r, *end);
    }

    for (std::uint32_t idx = 0; takeNext(idx);) {
        Node& cur = store_[idx];
        if (cur.closed) continue;
        cur.closed = 1;
        if (limitReached(r)) return finish(r, Verdict::Unknown);
        if (deadlocks_.patternsOn() && r.nodes == PairsAfter) deadlocks_.precomputePatterns();
        if (const auto end = expand(idx, r)) return finish(r, *end);
        if (pull_ && pull_->turn())
            if (const auto end = pullTurn(r)) return finish(r, *end);
    }
    // a position lost to a key shared with another proves nothing
    if (store_.compact()) restricted_ = true;
    return finish(r, Verdict::Unsolvable);
}

bool Search::prepare(Result& r) {
    if (!level_.analyse(layout_, features_.reachBound)) {
        r.badLevel = true;
        return false;
    }
    const bool fast = mode_ == Mode::Fast;
    macros_.start(fast && features_.goalRooms && level_.exact && level_.freezeSound, features_.roomEntrances,
                  fast && features_.tunnels);
    cycleOn_ = fast && features_.featureSpace;
    if (cycleOn_) space_.prepare(level_.walkable, level_.crateFloor, level_.goal, level_.next, features_.hotSpots);
    if (cycleOn_ && features_.roomPlan) roomGoals_ = macros_.roomGoals();
    return true;
}

Bits Search::startingCrates() const {
    Bits start;
    for (int i = 0; i < BoardCells; ++i) {
        const auto v = layout_.raw(i);
        if (v == Crate || v == CrateOnGoal) start.set(i);
    }
    return start;
}

void Search::addStart(const Bits& start, int h0) {
    reach_.flood(level_, start, level_.manStart);
    std::uint64_t startKey = 0;
    for (int i = 0; i < BoardCells; ++i)
        if (start.test(i)) startKey ^= level_.zCrate[i];
    const auto man = static_cast<std::uint16_t>(reach_.topLeft);
    store_.add(Node{.crateKey = startKey, .parent = None, .g = 0, .h = static_cast<std::uint16_t>(h0), .man = man,
                    .pushFrom = 0, .pushTo = 0, .pushDir = 0, .closed = 0},
               start, startKey ^ level_.zMan[man]);
    if (cycleOn_) cycle_.push(0, cellOf(start), 0, static_cast<std::uint16_t>(h0));
    else store_.enqueue(0, 0, priority(0, h0));
}

FeatureCell Search::cellOf(const Bits& crates, int from, int to) {
    if (roomGoals_.count() == 0) return space_.cellOfChild(crates.w.data(), from, to);
    const Bits inTurn = macros_.roomGoalsInTurn(crates);
    return space_.cellOfChild(crates.w.data(), from, to, roomGoals_.w.data(), inTurn.w.data());
}

// The next open position: from the cell whose turn it is, or the queue's
// best one not met again by a shorter way since it was queued.
bool Search::takeNext(std::uint32_t& idx) {
    if (cycleOn_) return cycle_.pop(idx, atCost_, at_);
    for (Entry popped; store_.pop(popped);)
        if (popped.g == store_[popped.node].g) {
            idx = popped.node;
            return true;
        }
    return false;
}

bool Search::limitReached(Result& r) const {
    if ((++r.nodes & 255) == 0 && elapsed() > limits_.seconds) {
        r.timeLimitHit = true;
        return true;
    }
    if (limits_.nodes != 0 && r.nodes > limits_.nodes) {
        r.nodeLimitHit = true;
        return true;
    }
    return false;
}

// Every push from the man's area, or only those into the one corral that
// must be worked on first; each made into a run where a macro asks for one.
std::optional<Verdict> Search::expand(std::uint32_t idx, Result& r) {
    const Node& cur = store_[idx];
    const Bits crates = store_.cratesOf(idx);
    const auto g = static_cast<std::uint16_t>(cur.g + 1);
    reach_.flood(level_, crates, cur.man);
    // the reach list is overwritten by the floods below: keep a copy
    std::array<int, BoardCells> area;
    const int areaCount = reach_.count;
    std::copy(reach_.cells.begin(), reach_.cells.begin() + areaCount, area.begin());
    ++areaStamp_;
    for (int q = 0; q < areaCount; ++q) inArea_[static_cast<std::size_t>(area[q])] = areaStamp_;
    areaTopLeft_ = reach_.topLeft;
    const std::uint32_t corral = corrals_ ? deadlocks_.chooseCorral(crates, area, areaCount) : 0;
    if (corral == CorralDeadlocked) return std::nullopt;
    if (features_.frozenWallsEveryPush && level_.exact && level_.freezeSound && deadlocks_.startWalls(crates))
        return std::nullopt;
    bound_.setParent(crates, cur.man, idx, cur.parent);
    macros_.startPosition(crates);
    // First every push's own checks, each child's table slots fetched ahead,
    // then the children looked up and stored in the same order: the lookups
    // no longer wait on the memory one after another.
    pending_.clear();
    if (cycleOn_) space_.setParent(crates.w.data(), at_.regions);
    const std::uint64_t crateKey = cur.crateKey;
    for (int q = 0; q < areaCount; ++q) {
        const int m = area[q];
        for (int d = 0; d < 4; ++d) {
            const int c = level_.next[m][d];
            if (c < 0 || !crates.test(c) || (corral != 0 && !deadlocks_.inCorral(c, corral))) continue;
            const int b = level_.next[c][d];
            if (b < 0 || !level_.crateFloor[b] || crates.test(b) || (level_.exact && level_.dead[b])) continue;
            if (features_.frozenWallsEveryPush && deadlocks_.walledOff(b)) continue;
            Move move{b, c, static_cast<std::uint8_t>(d), g};
            if (!macros_.shape(crates, c, b, area[0], cur.g, move)) continue;
            screenChild(crateKey, crates, c, move);
        }
    }
    for (const Pending& p : pending_)
        if (const auto end = tryChild(idx, p, r)) return end;
    if (cycleOn_) {
        cycle_.file(children_, at_, cur.h, atCost_, features_.hotSpots ? space_.hotSpots(crates.w.data()) : -1);
        if (!store_.countOutside(cycle_.bytes())) return Verdict::Unknown;
    }
    return std::nullopt;
}

// The position after the crate on c made this move: dropped when lost, else
// kept for tryChild with its keys, its table slots asked for ahead.
void Search::screenChild(std::uint64_t crateKey, const Bits& crates, int c, const Move& move) {
    const int to = move.to, manCell = move.manCell;
    Pending p{move, c, crates, 0, 0, 0};
    p.child.reset(c);
    p.child.set(to);
    if (deadlocks_.pushDeadlocks(p.child, to)) return;
    if ((features_.frozenBlocks || features_.frozenGoalWalls) &&
        deadlocks_.goalFreezeDead(p.child, to, features_.frozenBlocks, features_.frozenGoalWalls))
        return;
    if (deadlocks_.patternsOn() && deadlocks_.patternDead(p.child, to, manCell)) return;
    if (features_.localPatterns && corrals_ && deadlocks_.localDead(p.child, to, manCell)) return;
    p.man = static_cast<std::uint16_t>(childTopLeft(p.child, c, move));
    p.childCrates = crateKey ^ level_.zCrate[c] ^ level_.zCrate[to];
    p.key = p.childCrates ^ level_.zMan[p.man];
    store_.prefetch(p.key);
    if (pull_) pull_->prefetch(p.key);
    pending_.push_back(p);
}

// A child that passed its checks: dropped when known (in push-optimal mode a
// known one met by fewer pushes is queued again), else stored and queued. A
// verdict when the search ends here.
std::optional<Verdict> Search::tryChild(std::uint32_t idx, const Pending& p, Result& r) {
    const auto [to, manCell, dir, gc] = p.move;
    const int c = p.c;
    const Bits& child = p.child;
    const std::uint16_t man = p.man;
    const std::uint64_t childCrates = p.childCrates, key = p.key;
    const std::uint32_t known = store_.find(key, childCrates, child, man);
    if (known != None) {
        Node& k = store_[known];
        if (mode_ == Mode::PushOptimal && !k.closed && gc < k.g) {
            k.g = gc;
            k.parent = idx;
            k.pushFrom = static_cast<std::uint16_t>(c);
            k.pushTo = static_cast<std::uint16_t>(to);
            k.pushDir = dir;
            if (!store_.enqueue(known, gc, priority(gc, k.h))) return Verdict::Unknown;
        }
        return std::nullopt;
    }
    const int h = bound_.child(c, to, manCell);
    if (h >= NoPath) return std::nullopt;
    if (!store_.makeRoom()) return Verdict::Unknown;
    const std::uint32_t ni = store_.add(Node{.crateKey = childCrates, .parent = idx, .g = gc,
                                             .h = static_cast<std::uint16_t>(h), .man = man,
                                             .pushFrom = static_cast<std::uint32_t>(c),
                                             .pushTo = static_cast<std::uint32_t>(to), .pushDir = dir, .closed = 0},
                                        child, key);
    if (pull_) {
        const std::uint32_t pulled = pull_->find(key, child, man);
        if (pulled != None)
            if (const auto end = meet(ni, pulled, r)) return end;
    }
    if (h == 0 && level_.solved(child)) {
        // the bound is consistent, so the first solved position met
        // after its parent is taken from the queue is one of the fewest pushes
        r.moves = movesTo(ni, r.pushes);
        return r.moves.empty() ? Verdict::Unknown : Verdict::Solved;
    }
    if (cycleOn_) {
        const FeatureCell cell = cellOf(child, c, to);
        children_.push_back({ni, cell, static_cast<std::uint16_t>(h), !cycle_.known(cell),
                             static_cast<std::uint16_t>(space_.hotSpots(child.w.data()))});
    } else if (!store_.enqueue(ni, gc, priority(gc, h))) {
        return Verdict::Unknown;
    }
    return std::nullopt;
}

int Search::childTopLeft(const Bits& child, int c, const Move& move) const {
    if (move.dir >= 4) return level_.topLeftOf(child, move.manCell);
    return level_.topLeftAfterPush(child, c, move.to, inArea_, areaStamp_, areaTopLeft_);
}

Result Search::finish(Result& r, Verdict v) {
    r.verdict = v;
    r.nodes += pulls_;
    r.pulled = pulls_;
    pulls_ = 0;
    r.seconds = elapsed();
    r.memoryLimitHit = store_.memoryOut();
    if (v == Verdict::Unknown && store_.memoryOut() && mode_ == Mode::Fast && features_.restarts && store_.size() > 1)
        frontier_ = bestOpenMoves();
    return r;
}

// Walks the man along shortest paths between the pushes and replays every
// step through the game's rules. A push that carried its crate further (a
// macro push) is laid out again as the fewest single pushes of that crate
// alone, the others standing where the replay has them.
std::string Search::movesTo(std::uint32_t idx, int& pushes, bool toSolved) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t i = idx; store_[i].parent != None; i = store_[i].parent) chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    pushes = 0;
    PlayPosition pos = setUpPosition(layout_);
    std::vector<std::pair<int, int>> plan;  // (crate cell, direction)
    for (const std::uint32_t i : chain) {
        const Node& n = store_[i];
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
            if (macros_.layOut(others, n.pushFrom, pos.manCol + BoardCols * pos.manRow, to, n.pushDir, plan) < 0)
                return {};
        }
        for (const auto& [crate, dir] : plan) {
            if (!walkAndPush(pos, crate, dir)) return {};
            ++pushes;
        }
    }
    return !toSolved || isSolved(pos.board, pos.goalCount) ? pos.moveHistory : std::string{};
}

// The man walks the shortest way to the side of the crate on crate away
// from dir and pushes it once, each step through the game's rules.
bool Search::walkAndPush(PlayPosition& pos, int crate, int dir) const {
    std::array<int, BoardCells> prev;
    std::array<int, BoardCells> queue{};
    const int target = level_.next[crate][(dir + 2) % 4];
    const int start = pos.manCol + BoardCols * pos.manRow;
    if (target < 0) return false;
    prev.fill(-1);
    int head = 0, tail = 0;
    queue[tail++] = start;
    prev[start] = 0;  // marked; the path read back stops before it
    while (head < tail && prev[target] < 0) {
        const int c = queue[head++];
        for (int d = 0; d < 4; ++d) {
            const int nb = level_.next[c][d];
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
        if (p < 0) return false;
        walk.push_back(Directions[p % 4].digit);
        c = p / 4;
    }
    std::reverse(walk.begin(), walk.end());
    walk.push_back(Directions[dir].digit);
    for (char ch : walk)
        if (!playMove(pos, ch)) return false;
    return true;
}

// The search from the goals expands one position; one the search from the
// start knows too ends both.
std::optional<Verdict> Search::pullTurn(Result& r) {
    if (pull_->exhausted()) return std::nullopt;
    ++pulls_;
    const auto met = pull_->step([this](std::uint64_t key, std::uint64_t crateKey, const Bits& crates, std::uint16_t man) {
        return store_.find(key, crateKey, crates, man);
    });
    return met ? meet(met->first, met->second, r) : std::nullopt;
}

// The moves to the position idx, then the pushes the search from the goals
// pulled back from there, all replayed; nothing when they do not solve the
// level (two compact positions of one key taken for one).
std::optional<Verdict> Search::meet(std::uint32_t idx, std::uint32_t pulled, Result& r) {
    int pushes = 0;
    const std::string way = movesTo(idx, pushes, false);
    if (way.empty() && idx != 0) return std::nullopt;
    PlayPosition pos = setUpPosition(layout_);
    for (char ch : way)
        if (!playMove(pos, ch)) return std::nullopt;
    for (const auto& [crate, dir] : pull_->pushesToGoals(pulled)) {
        if (!walkAndPush(pos, crate, dir)) return std::nullopt;
        ++pushes;
    }
    if (!solves(layout_, pos.moveHistory)) return std::nullopt;
    r.moves = pos.moveHistory;
    r.pushes = pushes;
    return Verdict::Solved;
}

// The moves to the open positions the search would have taken next, the
// most promising first.
std::vector<std::string> Search::bestOpenMoves() {
    std::vector<std::string> best;
    if (cycleOn_) {
        for (const std::uint32_t node : cycle_.best(FrontierSize)) {
            int pushes = 0;
            best.push_back(movesTo(node, pushes, false));
        }
        return best;
    }
    store_.forOpen([&](const Entry& e) {
        const Node& n = store_[e.node];
        if (n.closed || e.g != n.g) return true;
        int pushes = 0;
        best.push_back(movesTo(e.node, pushes, false));
        return best.size() < FrontierSize;
    });
    return best;
}

}  // namespace tovrik::solver

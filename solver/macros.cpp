#include "solver/macros.h"

#include <algorithm>
#include <bit>

namespace tovrik::solver {

void Macros::start(bool rooms, bool entrances, bool tunnels) {
    tunnels_ = tunnels;
    entrances_ = entrances;
    roomOf_.fill(-1);
    if (rooms) findGoalRooms();
}

// Goal rooms are the goals' connected groups of three or more; their doors
// the cells beside them that are no goals.
void Macros::findGoalRooms() {
    std::array<bool, BoardCells> taken{};
    for (int first : level_.goals) {
        if (taken[first] || rooms_.size() >= 100) continue;
        GoalRoom room;
        room.cells.push_back(first);
        taken[first] = true;
        for (std::size_t i = 0; i < room.cells.size(); ++i)
            for (int d = 0; d < 4; ++d) {
                const int n = level_.next[room.cells[i]][d];
                if (n >= 0 && level_.goal[n] && !taken[n]) taken[n] = true, room.cells.push_back(n);
            }
        if (room.cells.size() < 3 || room.cells.size() > 64) continue;
        std::array<int, BoardCells> depth;
        depth.fill(-1);
        std::vector<int> queue;
        for (int c : room.cells)
            for (int d = 0; d < 4; ++d) {
                const int n = level_.next[c][d];
                if (n < 0 || level_.goal[n] || !level_.crateFloor[n] || depth[n] == 0) continue;
                depth[n] = 0;
                room.doors.push_back(n);
                queue.push_back(n);
            }
        if (room.doors.empty()) continue;
        for (std::size_t i = 0; i < queue.size(); ++i)
            for (int d = 0; d < 4; ++d) {
                const int n = level_.next[queue[i]][d];
                if (n < 0 || !level_.goal[n] || depth[n] >= 0) continue;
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

std::uint64_t Macros::roomTaken(const GoalRoom& room, const Bits& crates) const {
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
int Macros::roomTarget(GoalRoom& room, std::uint64_t taken) {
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
std::uint64_t Macros::roomReach(GoalRoom& room, std::uint64_t taken) {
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
int Macros::pushCrate(const Bits& others, const int* starts, int startCount, int man, int target, int targetDir,
                      std::vector<std::pair<int, int>>* path, Bits* visited) {
    ++crateStamp_;
    crateQueue_.clear();
    auto expand = [&](int x, int manCell, std::int32_t from) {
        // the cells behind the crate the man must reach for a push it can
        // make: once he reaches them all, the rest of his area says nothing
        std::array<bool, 4> wanted{};
        int left = 0;
        for (int d = 0; d < 4; ++d) {
            const int m = level_.next[x][(d + 2) % 4], b = level_.next[x][d];
            wanted[static_cast<std::size_t>(d)] =
                m >= 0 && level_.walkable[m] && !others.test(m) && b >= 0 && level_.crateFloor[b] && !others.test(b) &&
                !(level_.exact && level_.dead[b]) && !(crateArea_ && !crateArea_->test(b));
            left += wanted[static_cast<std::size_t>(d)];
        }
        auto reached = [&](int n) {
            for (int d = 0; d < 4; ++d)
                if (wanted[static_cast<std::size_t>(d)] && level_.next[x][(d + 2) % 4] == n) --left;
        };
        ++manStamp_;
        std::array<int, BoardCells>& q = manQueue_;
        int count = 0;
        q[count++] = manCell;
        manSeen_[manCell] = manStamp_;
        reached(manCell);
        for (int i = 0; i < count && left > 0; ++i) {
            const int c = q[i];
            for (int k = 0; k < level_.stepCount[c]; ++k) {
                const int n = level_.steps[c][k];
                if (manSeen_[n] == manStamp_ || n == x || others.test(n)) continue;
                manSeen_[n] = manStamp_;
                q[count++] = n;
                reached(n);
            }
        }
        for (int d = 0; d < 4; ++d) {
            const int m = level_.next[x][(d + 2) % 4], b = level_.next[x][d];
            if (!wanted[static_cast<std::size_t>(d)] || manSeen_[m] != manStamp_) continue;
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
            const int m = level_.next[x][d];
            if (m >= 0 && level_.walkable[m] && !level_.goal[m] && !others.test(m)) expand(x, m, -1);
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
                    (*path)[static_cast<std::size_t>(--k)] = {level_.next[s / 4][(s % 4 + 2) % 4], s % 4};
            }
            return pushes;
        }
        expand(x, level_.next[x][(d + 2) % 4], state);
    }
    return -1;
}

Bits Macros::roomGoals() const {
    Bits goals;
    for (const auto& room : rooms_)
        for (int c : room.cells) goals.set(c);
    return goals;
}

Bits Macros::roomGoalsInTurn(const Bits& crates) {
    Bits inTurn;
    for (auto& room : rooms_) {
        const std::uint64_t taken = roomTaken(room, crates);
        if (taken == 0 || roomTarget(room, taken) == RoomStuck) continue;
        for (std::size_t k = 0; k < room.cells.size(); ++k)
            if (taken >> k & 1) inTurn.set(room.cells[k]);
    }
    return inTurn;
}

void Macros::startPosition(const Bits& crates) {
    for (std::size_t k = 0; k < rooms_.size(); ++k) {
        roomTakenNow_[k] = roomTaken(rooms_[k], crates);
        roomState_[k] = static_cast<std::int8_t>(roomTarget(rooms_[k], roomTakenNow_[k]));
    }
    macroTried_ = Bits{};
}

bool Macros::shape(const Bits& crates, int c, int b, int man, int parentG, Move& move) {
    const int d = move.dir;
    if (!rooms_.empty()) {
        // a room that can still be filled in order keeps its crates, and
        // a crate that enters it goes straight on to the goal next in turn
        const int rc = roomOf_[c], rb = roomOf_[b];
        if (rc >= 0 && roomState_[static_cast<std::size_t>(rc)] != RoomStuck) {
            leftOut_ = true;
            return false;
        }
        if (rb >= 0 && rc < 0 && roomState_[static_cast<std::size_t>(rb)] != RoomStuck) {
            leftOut_ = true;
            const int next = roomState_[static_cast<std::size_t>(rb)];
            if (next < 0 || macroTried_.test(c)) return false;
            macroTried_.set(c);
            GoalRoom& room = rooms_[static_cast<std::size_t>(rb)];
            Bits others = crates;
            others.reset(c);
            crateArea_ = &room.area;
            int target = next;
            int pushes = pushCrate(others, &c, 1, man, room.cells[static_cast<std::size_t>(next)], -1, &macroPath_, nullptr);
            if (pushes <= 0 && entrances_)
                target = otherEntranceTarget(room, roomTakenNow_[static_cast<std::size_t>(rb)], next, others, c, man, pushes);
            crateArea_ = nullptr;
            // the crate is pushed in later, from where it reaches that goal
            if (pushes <= 0) return false;
            move = Move{room.cells[static_cast<std::size_t>(target)], macroPath_.back().first,
                        static_cast<std::uint8_t>(8 + macroPath_.back().second),
                        static_cast<std::uint16_t>(std::min<std::size_t>(parentG + macroPath_.size(), 0xffff))};
        }
    }
    if (tunnels_ && move.dir < 4) {
        // in a tunnel, walls either side of the crate and of the man, the
        // crate goes on until it leaves it or meets a goal
        int x = b, from = c, steps = 0;
        while (!level_.goal[x] && level_.walled(from, d) && level_.walled(x, d)) {
            const int y = level_.next[x][d];
            if (y < 0 || !level_.crateFloor[y] || crates.test(y) || (level_.exact && level_.dead[y])) break;
            from = x, x = y, ++steps;
        }
        if (steps > 0) {
            leftOut_ = true;
            move = Move{x, from, static_cast<std::uint8_t>(4 + d), static_cast<std::uint16_t>(std::min(move.g + steps, 0xffff))};
        }
    }
    return true;
}

// A room with several doors may not be fillable in one order from each of
// them: a crate that comes in by a door from which the goal next in turn
// cannot be reached goes instead to the deepest goal it can reach that
// leaves the rest of the room still fillable. The goal's index, pushes set
// to the pushes there (macroPath_ the way), or to -1 when there is none.
int Macros::otherEntranceTarget(GoalRoom& room, std::uint64_t taken, int planned, const Bits& others, int crate,
                                int man, int& pushes) {
    std::array<int, 64> order{};
    int n = 0;
    for (int k = 0; k < static_cast<int>(room.cells.size()); ++k)
        if (k != planned && !(taken >> k & 1)) order[static_cast<std::size_t>(n++)] = k;
    std::stable_sort(order.begin(), order.begin() + n, [&](int a, int b) {
        return room.depth[static_cast<std::size_t>(a)] > room.depth[static_cast<std::size_t>(b)];
    });
    pushes = -1;
    for (int i = 0; i < n; ++i) {
        const int k = order[static_cast<std::size_t>(i)];
        if (roomTarget(room, taken | std::uint64_t{1} << k) == RoomStuck) continue;
        crateArea_ = &room.area;  // working out the order pushes by the room's cells too, and lets go
        pushes = pushCrate(others, &crate, 1, man, room.cells[static_cast<std::size_t>(k)], -1, &macroPath_, nullptr);
        if (pushes > 0) return k;
    }
    pushes = -1;
    return planned;
}

int Macros::layOut(const Bits& others, int from, int man, int to, int dir, std::vector<std::pair<int, int>>& plan) {
    if (to < 0) return -1;
    // a crate sent into a goal room went by the room's own cells
    if (dir >= 8 && roomOf_[to] >= 0) crateArea_ = &rooms_[static_cast<std::size_t>(roomOf_[to])].area;
    const int found = pushCrate(others, &from, 1, man, to, dir % 4, &plan, nullptr);
    crateArea_ = nullptr;
    return found;
}

}  // namespace tovrik::solver

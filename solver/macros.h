#pragma once
// Pushes that carry a crate further in one step: through a tunnel to its
// end, or from a goal room's door on to the goal that room fills next. Each
// leaves out the pushes in between, so a search that took them proves
// nothing by running dry (leftOut()).

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "solver/level_analysis.h"

namespace tovrik::solver {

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

inline constexpr std::int8_t RoomStuck = -1, RoomDone = -2;

// What one push becomes: itself, or a run of pushes of the same crate. dir
// 0-3 is one push; 4-7 on through a tunnel, 8-11 on into a goal room, the
// last push in dir % 4.
struct Move {
    int to, manCell;
    std::uint8_t dir;
    std::uint16_t g;  // pushes from the start after it
};

class Macros {
public:
    explicit Macros(const Level& level) : level_(level) {}

    // rooms: the goal rooms' fixed orders, entrances: another goal in order
    // for a crate that comes in by a door the next one cannot be reached
    // from; tunnels: the runs through tunnels.
    void start(bool rooms, bool entrances, bool tunnels);
    // Reads the rooms of the position about to be expanded.
    void startPosition(const Bits& crates);
    // The push of the crate on c onto b, the man in the area of man: false
    // when it is left out, else move (that push, parentG + 1) made into a
    // run where a room or a tunnel asks for one.
    bool shape(const Bits& crates, int c, int b, int man, int parentG, Move& move);
    // Whether a push was left out or carried on.
    bool leftOut() const { return leftOut_; }
    // The goals of the rooms filled by their own orders, and of those the
    // ones holding crates in a room these crates can still fill in order.
    Bits roomGoals() const;
    Bits roomGoalsInTurn(const Bits& crates);

    // The single pushes a stored run of the crate on from stands for, the
    // others where they are: the (crate cell, direction) path and its length,
    // or -1.
    int layOut(const Bits& others, int from, int man, int to, int dir, std::vector<std::pair<int, int>>& plan);

    // Pushes of one crate, the others standing still (see macros.cpp).
    int pushCrate(const Bits& others, const int* starts, int startCount, int man, int target, int targetDir,
                  std::vector<std::pair<int, int>>* path, Bits* visited);

private:
    void findGoalRooms();
    std::uint64_t roomTaken(const GoalRoom& room, const Bits& crates) const;
    int roomTarget(GoalRoom& room, std::uint64_t taken);
    std::uint64_t roomReach(GoalRoom& room, std::uint64_t taken);
    int otherEntranceTarget(GoalRoom& room, std::uint64_t taken, int planned, const Bits& others, int crate, int man,
                            int& pushes);

    const Level& level_;
    bool tunnels_ = false;
    bool entrances_ = false;
    bool leftOut_ = false;

    // goal rooms, fast mode only: which room and which of its goals a cell is
    std::vector<GoalRoom> rooms_;
    std::array<std::int8_t, BoardCells> roomOf_{};
    std::array<std::int8_t, BoardCells> roomIndex_{};
    // each room's next goal to fill in the position being expanded, or
    // whether it is done or stuck, and the crates already sent into one
    std::array<std::int8_t, 100> roomState_{};
    std::array<std::uint64_t, 100> roomTakenNow_{};
    Bits macroTried_;
    // the single crate searches' scratch
    std::array<std::uint32_t, BoardCells * 4> crateSeen_{};
    std::array<std::int32_t, BoardCells * 4> crateFrom_{};
    std::uint32_t crateStamp_ = 0;
    std::array<std::uint32_t, BoardCells> manSeen_{};
    std::uint32_t manStamp_ = 0;
    std::vector<int> crateQueue_;
    std::array<int, BoardCells> manQueue_{};
    std::vector<std::pair<int, int>> macroPath_;
    const Bits* crateArea_ = nullptr;  // where pushCrate may push its crate, all floor when null
};

}  // namespace tovrik::solver

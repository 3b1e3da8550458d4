#pragma once
// The rules of one step of the man, apart from any drawing. The game, the
// solver and the level tool all step through these functions.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/grid.h"

namespace tovrik {

enum class StepKind {
    Refused,  // wall, outside, a crate that cannot move, or off the board
    Walk,     // onto floor or goal
    Push,     // one crate moved onto floor or goal
    OddCell,  // a code the game never writes (7, 8, 9, ...): the man moves there, nothing changes
};

struct StepOutcome {
    StepKind kind = StepKind::Refused;
    std::int16_t target = 0;  // board value of the target cell before the step
    std::int16_t beyond = 0;  // board value of the cell beyond (pushes only)
};

// One of the four arrow directions, as the game stores it in a move record.
struct Direction {
    int keyCode;      // 37 left, 38 up, 39 right, 40 down
    char digit;       // '7', '8', '9', '0': the last digit of the key code
    int dc, dr;       // board offset of the target cell from the man
    int facingFrame;  // the man's sprite frame facing this way (the next one is his other foot)
};

inline constexpr Direction Left{37, '7', -1, 0, 2};
inline constexpr Direction Up{38, '8', 0, -1, 4};
inline constexpr Direction Right{39, '9', 1, 0, 6};
inline constexpr Direction Down{40, '0', 0, 1, 0};
// In the order of the move digits 7, 8, 9, 0.
inline constexpr std::array<Direction, 4> Directions{Left, Up, Right, Down};

std::optional<Direction> directionForKey(int keyCode);
std::optional<Direction> directionForDigit(char digit);

// What a step from board cell (manCol, manRow) by (dc, dr) would do. Reads only.
StepOutcome decideStep(const Grid& board, int manCol, int manRow, int dc, int dr);

// Writes the cells a Push changes (target and beyond). Walks change no cell.
void applyStep(Grid& board, int manCol, int manRow, int dc, int dr, const StepOutcome& outcome);

// Takes a push back: the crate at (crateCol, crateRow) returns to the man's
// cell (manCol, manRow), which he has just left for the cell he stood on
// before the push. Both cells are read before either is written, so an
// OutOfBoard from the checked accessor leaves the board as it was.
void undoPush(Grid& board, int manCol, int manRow, int crateCol, int crateRow);

// What putting a layout on the board finds: the man (the last 6, top row
// first) and the goals to fill (cells holding 3 or 5).
struct LevelScan {
    bool hasMan = false;
    int manCol = 0, manRow = 0;
    int goalCount = 0;
};
LevelScan scanLevel(const Grid& layout);

// A level in play without any drawing: what the level tool, the solver and
// the tests replay moves on.
struct PlayPosition {
    Grid board;  // the man is not stored in it
    int manCol = 0, manRow = 0;
    bool hasMan = false;
    int goalCount = 0;  // cells holding 3 or 5 at set-up
    std::int32_t stepCount = 0;  // saturates at 9999 like the step counter
    std::string moveHistory;
};

// Sets a level up for play from its layout: the scan finds the man and
// counts the goals, and every 6 becomes floor.
PlayPosition setUpPosition(const Grid& layout);

// One step in the direction of a move digit; false when refused or not a move digit.
bool playMove(PlayPosition& pos, char digit);

// The level is solved when every goal counted at set-up holds a crate and there is one at least.
bool isSolved(const Grid& board, int goalCount);

// Whether the moves, replayed from the layout's start, are all taken and
// leave the level solved.
bool solves(const Grid& layout, const std::string& moves);

inline constexpr std::int32_t MaxStepCount = 9999;

}  // namespace tovrik

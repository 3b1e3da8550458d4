/*
 * Decides and carries out steps on a Grid. decideStep only reads and returns an outcome, applyStep
 * writes the crate's cells from it, and the caller moves the man. playMove joins the two with the
 * man's position, count and history; solves runs it over a whole move string from setUpPosition,
 * then asks isSolved. The man is kept apart from the board in play, so his cell holds its own
 * floor or goal code.
 */
#include "model/step_rules.h"

namespace tovrik {

std::optional<Direction> directionForKey(int keyCode) {
    for (const Direction& d : Directions)
        if (d.keyCode == keyCode) return d;
    return std::nullopt;
}

std::optional<Direction> directionForDigit(char digit) {
    for (const Direction& d : Directions)
        if (d.digit == digit) return d;
    return std::nullopt;
}

StepOutcome decideStep(const Grid& board, int manCol, int manRow, int dc, int dr) {
    StepOutcome out;
    const int tc = manCol + dc, tr = manRow + dr;
    // Checked before at(), so a step off the board is refused instead of throwing.
    if (!Grid::inside(tc, tr)) return out;
    out.target = board.at(tc, tr);
    switch (out.target) {
        case Outside:
        case Wall:
            return out;
        case Floor:
        case Goal:
            out.kind = StepKind::Walk;
            return out;
        case Crate:
        case CrateOnGoal: {
            const int bc = tc + dc, br = tr + dr;
            if (!Grid::inside(bc, br)) return out;
            out.beyond = board.at(bc, br);
            // Anything else beyond, such as a wall or a second crate, leaves the kind Refused.
            if (out.beyond == Floor || out.beyond == Goal) out.kind = StepKind::Push;
            return out;
        }
        default:
            // A 6 still on the board lands here as well as 7, 8 and 9.
            out.kind = StepKind::OddCell;
            return out;
    }
}

void applyStep(Grid& board, int manCol, int manRow, int dc, int dr, const StepOutcome& outcome) {
    if (outcome.kind != StepKind::Push) return;
    const int tc = manCol + dc, tr = manRow + dr;
    // The outcome must come from this same board and position, unchanged since. A 4 leaves floor
    // behind, a 5 leaves its goal; the crate then becomes 4 on floor or 5 on goal.
    board.at(tc, tr) = outcome.target == Crate ? Floor : Goal;
    board.at(tc + dc, tr + dr) = outcome.beyond == Floor ? Crate : CrateOnGoal;
}

void undoPush(Grid& board, int manCol, int manRow, int crateCol, int crateRow) {
    const std::int16_t pushed = board.at(crateCol, crateRow);
    // Read only for its bounds check, which must throw before the first write below.
    board.at(manCol, manRow);
    std::int16_t& crateCell = board.at(crateCol, crateRow);
    crateCell = pushed == Crate ? Floor : Goal;
    std::int16_t& here = board.at(manCol, manRow);
    here = here == Goal ? CrateOnGoal : Crate;
}

LevelScan scanLevel(const Grid& layout) {
    LevelScan scan;
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const auto v = layout.at(c, r);
            if (v == ManStart) {
                // A later 6 overwrites an earlier one, so the last in row order wins.
                scan.hasMan = true;
                scan.manCol = c;
                scan.manRow = r;
            } else if (v == Goal || v == CrateOnGoal) {
                ++scan.goalCount;
            }
        }
    }
    return scan;
}

PlayPosition setUpPosition(const Grid& layout) {
    PlayPosition pos;
    const LevelScan scan = scanLevel(layout);
    pos.board = layout;
    for (int i = 0; i < BoardCells; ++i)
        if (pos.board.raw(i) == ManStart) pos.board.raw(i) = Floor;
    pos.manCol = scan.manCol;
    pos.manRow = scan.manRow;
    pos.hasMan = scan.hasMan;
    pos.goalCount = scan.goalCount;
    return pos;
}

bool playMove(PlayPosition& pos, char digit) {
    const auto dir = directionForDigit(digit);
    if (!dir) return false;
    const auto out = decideStep(pos.board, pos.manCol, pos.manRow, dir->dc, dir->dr);
    // Returns before anything in pos has changed.
    if (out.kind == StepKind::Refused) return false;
    applyStep(pos.board, pos.manCol, pos.manRow, dir->dc, dir->dr, out);
    pos.manCol += dir->dc;
    pos.manRow += dir->dr;
    // Only the count stops at 9999; the history goes on growing.
    if (pos.stepCount < MaxStepCount) ++pos.stepCount;
    pos.moveHistory.push_back(dir->digit);
    return true;
}

bool isSolved(const Grid& board, int goalCount) {
    // Without the first test a level with no goals would count as solved, since 0 equals 0.
    return goalCount >= 1 && board.count(CrateOnGoal) == goalCount;
}

bool solves(const Grid& layout, const std::string& moves) {
    PlayPosition pos = setUpPosition(layout);
    // Each byte must be a move that is taken, so even a trailing newline makes the result false.
    for (char c : moves)
        if (!playMove(pos, c)) return false;
    return isSolved(pos.board, pos.goalCount);
}

}  // namespace tovrik

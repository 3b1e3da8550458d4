#include "model/step_rules.h"

namespace tovrik {

std::optional<Direction> directionForKey(int keyCode) {
    switch (keyCode) {
        case 37: return Left;
        case 38: return Up;
        case 39: return Right;
        case 40: return Down;
        default: return std::nullopt;
    }
}

std::optional<Direction> directionForDigit(char digit) {
    switch (digit) {
        case '7': return Left;
        case '8': return Up;
        case '9': return Right;
        case '0': return Down;
        default: return std::nullopt;
    }
}

StepOutcome decideStep(const Grid& board, int manCol, int manRow, int dc, int dr) {
    StepOutcome out;
    const int tc = manCol + dc, tr = manRow + dr;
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
            if (out.beyond == Floor || out.beyond == Goal) out.kind = StepKind::Push;
            return out;
        }
        default:
            out.kind = StepKind::OddCell;
            return out;
    }
}

void applyStep(Grid& board, int manCol, int manRow, int dc, int dr, const StepOutcome& outcome) {
    if (outcome.kind != StepKind::Push) return;
    const int tc = manCol + dc, tr = manRow + dr;
    board.at(tc, tr) = outcome.target == Crate ? Floor : Goal;
    board.at(tc + dc, tr + dr) = outcome.beyond == Floor ? Crate : CrateOnGoal;
}

PlayPosition setUpPosition(const Grid& layout) {
    PlayPosition pos;
    pos.board = layout;
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const auto v = pos.board.at(c, r);
            if (v == ManStart) {
                pos.manCol = c;
                pos.manRow = r;
                pos.hasMan = true;
                pos.board.at(c, r) = Floor;
            } else if (v == Goal || v == CrateOnGoal) {
                ++pos.goalCount;
            }
        }
    }
    return pos;
}

bool playMove(PlayPosition& pos, char digit) {
    const auto dir = directionForDigit(digit);
    if (!dir) return false;
    const auto out = decideStep(pos.board, pos.manCol, pos.manRow, dir->dc, dir->dr);
    if (out.kind == StepKind::Refused) return false;
    applyStep(pos.board, pos.manCol, pos.manRow, dir->dc, dir->dr, out);
    pos.manCol += dir->dc;
    pos.manRow += dir->dr;
    if (pos.stepCount < MaxStepCount) ++pos.stepCount;
    pos.moveHistory.push_back(dir->digit);
    return true;
}

bool isSolved(const Grid& board, int goalCount) {
    return goalCount >= 1 && board.count(CrateOnGoal) == goalCount;
}

}  // namespace tovrik

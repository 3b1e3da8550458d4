#include "core/moving.h"

#include "core/completion.h"
#include "model/step_rules.h"
#include "render/tiles.h"

namespace tovrik {

void Form_KeyDown(GameState& game, std::int16_t KeyCode, std::int16_t Shift) {
    switch (game.GameMode) {
        case Mode::PlayOriginal:
        case Mode::PlayOther:
        case Mode::TestPlay:
            HandleKey(game, KeyCode, Shift);
            break;
        default:
            break;
    }
}

void pic_Level_KeyDown(GameState& game, std::int16_t KeyCode, std::int16_t Shift) { Form_KeyDown(game, KeyCode, Shift); }
void pic_Step_KeyDown(GameState& game, std::int16_t KeyCode, std::int16_t Shift) { Form_KeyDown(game, KeyCode, Shift); }

void HandleKey(GameState& game, std::int16_t KeyCode, std::int16_t Shift) {
    bool forced = false;
    const auto dir = directionForKey(KeyCode);
    if (dir) {
        game.FacingFrame = static_cast<std::int16_t>(dir->facingFrame);
        // He turns to face the key even when the step is refused.
        loadSpriteFrame(game, game.pic_SpriteMove, game.FacingFrame);
        StepMan(game, static_cast<std::int16_t>(-dir->dc), static_cast<std::int16_t>(-dir->dr));
    } else if (KeyCode == KeyF7) {
        game.StepTaken = false;
        if ((Shift & CtrlMask) && (Shift & AltMask) && game.GameMode == Mode::PlayOriginal) forced = true;
    } else {
        game.StepTaken = false;
        return;
    }
    if (game.StepTaken) game.MoveHistory.push_back(dir->digit);
    // A replayed push cannot be taken back.
    if (game.GameMode == Mode::Tracing) game.mnu_Undo.enabled = false;
    CheckLevelComplete(game, forced);
}

void StepMan(GameState& game, std::int16_t a, std::int16_t b) {
    game.StepTaken = true;
    const int boardCol = game.ManCol - game.OriginCol;
    const int boardRow = game.ManRow - game.OriginRow;
    StepOutcome out;
    try {
        out = decideStep(game.Board, boardCol, boardRow, -a, -b);
    } catch (const OutOfBoard&) {
        out.kind = StepKind::Refused;
    }
    const int tx = game.ManCol - a, ty = game.ManRow - b;
    const int bx = game.ManCol - 2 * a, by = game.ManRow - 2 * b;

    switch (out.kind) {
        case StepKind::Refused:
            game.StepTaken = false;
            return;
        case StepKind::Walk:
            game.mnu_Undo.enabled = false;
            BitBlt(game.image, Tile * game.ManCol, Tile * game.ManRow, Tile, Tile, game.pic_SpriteSave, 0, 0);
            loadObjTile(game, game.pic_SpriteSave, out.target);
            BitBlt(game.image, Tile * tx, Tile * ty, Tile, Tile, game.pic_SpriteMove, 0, 0);
            break;
        case StepKind::Push:
            BitBlt(game.image, Tile * game.ManCol, Tile * game.ManRow, Tile, Tile, game.pic_SpriteSave, 0, 0);
            // The crate leaves a goal or floor under the man.
            loadObjTile(game, game.pic_SpriteSave, out.target == CrateOnGoal ? ObjGoal : ObjFloor);
            BitBlt(game.image, Tile * tx, Tile * ty, Tile, Tile, game.pic_SpriteMove, 0, 0);
            drawObj(game, out.beyond == Floor ? ObjCrate : ObjCrateOnGoal, bx, by);
            playSound(game, out.beyond == Floor ? "TVKMOVE.WAV" : "TVKGOAL.WAV");
            game.mnu_Undo.enabled = true;
            game.PushedCrateCol = static_cast<std::int16_t>(bx);
            game.PushedCrateRow = static_cast<std::int16_t>(by);
            applyStep(game.Board, boardCol, boardRow, -a, -b, out);
            break;
        case StepKind::OddCell:
            break;
    }

    refreshMain(game);
    game.PrevManCol = game.ManCol;
    game.PrevManRow = game.ManRow;
    game.ManCol = static_cast<std::int16_t>(tx);
    game.ManRow = static_cast<std::int16_t>(ty);
    game.StepCount = std::min<std::int32_t>(game.StepCount + 1, MaxStepCount);
    drawStepCounter(game);
}

}  // namespace tovrik

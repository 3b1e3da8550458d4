/*
 * Turns key presses into steps of the man. Form_KeyDown filters by mode, HandleKey maps the key to
 * a direction, and StepMan decides the step, draws it and updates the position and the record that
 * undo reads. StepTaken carries the result back to HandleKey, which then extends MoveHistory and
 * runs the completion check.
 */
#include "core/moving.h"

#include "core/completion.h"
#include "core/enabling.h"
#include "model/step_rules.h"
#include "render/tiles.h"
#include "model/game_files.h"

namespace tovrik {

void Form_KeyDown(GameState& game, std::int16_t KeyCode, std::int16_t Shift) {
    const PlayState& play = game;
    switch (play.GameMode) {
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
    const Canvas& canvas = game;
    PlayState& play = game;
    MenuState& menus = game;
    bool forced = false;
    const auto dir = directionForKey(KeyCode);
    if (dir) {
        play.FacingFrame = static_cast<std::int16_t>(dir->facingFrame);
        // He turns to face the key even when the step is refused.
        loadSpriteFrame(canvas, play.pic_SpriteMove, play.FacingFrame);
        // StepMan wants the offset from the target back to the man, hence the signs: a step right,
        // dc = 1, is passed as a = -1.
        StepMan(game, static_cast<std::int16_t>(-dir->dc), static_cast<std::int16_t>(-dir->dr));
    } else if (KeyCode == KeyF7) {
        play.StepTaken = false;
        // F7 takes no step but still reaches the completion check; Shift holds bits, so Ctrl with
        // Alt is 2 + 4 = 6.
        if ((Shift & CtrlMask) && (Shift & AltMask) && play.GameMode == Mode::PlayOriginal) forced = true;
    } else {
        play.StepTaken = false;
        return;
    }
    // StepTaken can be true here only after the direction branch, so `dir` is set.
    if (play.StepTaken) play.MoveHistory.push_back(dir->digit);
    // A replayed push cannot be taken back.
    if (play.GameMode == Mode::Tracing) applyRow(menus, rows::ReplayedStep);
    CheckLevelComplete(game, forced);
}

void StepMan(GameState& game, std::int16_t a, std::int16_t b) {
    Canvas& canvas = game;
    PlayState& play = game;
    MenuState& menus = game;
    play.StepTaken = true;
    const int boardCol = play.ManCol - play.OriginCol;
    const int boardRow = play.ManRow - play.OriginRow;
    StepOutcome out;
    try {
        out = decideStep(play.Board, boardCol, boardRow, -a, -b);
    } catch (const OutOfBoard&) {
        // A step that would read past the board's edge counts as refused.
        out.kind = StepKind::Refused;
    }
    // With the man at column 5 and a = -1, the target is column 6 and the cell beyond it 7.
    const int tx = play.ManCol - a, ty = play.ManRow - b;
    const int bx = play.ManCol - 2 * a, by = play.ManRow - 2 * b;

    switch (out.kind) {
        case StepKind::Refused:
            play.StepTaken = false;
            return;
        case StepKind::Walk:
            // A walk overwrites PrevManCol and PrevManRow but not the pushed crate's cell, so the
            // undo record no longer describes a push and undo has to go off.
            applyRow(menus, rows::Walked);
            // The saved tile goes back under the man before pic_SpriteSave is loaded with the
            // target's tile; the other way round the old cell would be lost.
            BitBlt(canvas.image, Tile * play.ManCol, Tile * play.ManRow, Tile, Tile, play.pic_SpriteSave, 0, 0);
            loadObjTile(canvas, play.pic_SpriteSave, out.target);
            BitBlt(canvas.image, Tile * tx, Tile * ty, Tile, Tile, play.pic_SpriteMove, 0, 0);
            break;
        case StepKind::Push:
            BitBlt(canvas.image, Tile * play.ManCol, Tile * play.ManRow, Tile, Tile, play.pic_SpriteSave, 0, 0);
            // The crate leaves a goal or floor under the man.
            loadObjTile(canvas, play.pic_SpriteSave, out.target == CrateOnGoal ? ObjGoal : ObjFloor);
            BitBlt(canvas.image, Tile * tx, Tile * ty, Tile, Tile, play.pic_SpriteMove, 0, 0);
            drawObj(canvas, out.beyond == Floor ? ObjCrate : ObjCrateOnGoal, bx, by);
            playSound(game, out.beyond == Floor ? MoveSoundFile : GoalSoundFile);
            applyRow(menus, rows::Pushed);
            play.PushedCrateCol = static_cast<std::int16_t>(bx);
            play.PushedCrateRow = static_cast<std::int16_t>(by);
            applyStep(play.Board, boardCol, boardRow, -a, -b, out);
            break;
        case StepKind::OddCell:
            // Nothing is drawn and Board stays as it is, yet the man's position and the step count
            // below still change.
            break;
    }

    refreshMain(game);
    play.PrevManCol = play.ManCol;
    play.PrevManRow = play.ManRow;
    play.ManCol = static_cast<std::int16_t>(tx);
    play.ManRow = static_cast<std::int16_t>(ty);
    // The counter stops at MaxStepCount, while HandleKey goes on adding to MoveHistory.
    play.StepCount = std::min<std::int32_t>(play.StepCount + 1, MaxStepCount);
    drawStepCounter(canvas, play);
}

}  // namespace tovrik

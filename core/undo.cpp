/*
 * Takes back the last push from the record StepMan left: the man's previous cell and the crate's
 * new one. If the man pushed from column 5, he is now at 6 and the crate at 7; undo puts him at 5,
 * the crate at 6, and floor or goal at 7.
 */
#include "core/undo.h"

#include "core/enabling.h"
#include "model/step_rules.h"
#include "render/tiles.h"
#include "model/game_files.h"

namespace tovrik {

void mnu_Undo_Click(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    MenuState& menus = game;
    const int oc = play.OriginCol, orow = play.OriginRow;
    try {
        // Both cells are read before undoPush changes the board; the drawing below depends on the
        // old values.
        const std::int16_t back = play.Board(play.PrevManCol - oc, play.PrevManRow - orow);
        const std::int16_t pushed = play.Board(play.PushedCrateCol - oc, play.PushedCrateRow - orow);
        undoPush(play.Board, play.ManCol - oc, play.ManRow - orow, play.PushedCrateCol - oc, play.PushedCrateRow - orow);

        loadObjTile(canvas, play.pic_SpriteSave, back);
        BitBlt(canvas.image, Tile * play.PrevManCol, Tile * play.PrevManRow, Tile, Tile, play.pic_SpriteMove, 0, 0);
        // The plain crate even on a goal: the shimmer redraws it within a tick.
        drawObj(canvas, ObjCrate, play.ManCol, play.ManRow);
        playSound(game, UndoSoundFile);
        drawObj(canvas, pushed == Crate ? ObjFloor : ObjGoal, play.PushedCrateCol, play.PushedCrateRow);
    } catch (const OutOfBoard&) {
        // Only reachable with a broken undo record; nothing is taken back.
        applyRow(menus, rows::PushTakenBack);
        return;
    }
    play.ManCol = play.PrevManCol;
    play.ManRow = play.PrevManRow;
    play.StepCount = play.StepCount - 1;
    drawStepCounter(canvas, play);
    // Drops the digit HandleKey added for this push, keeping the history in line with the board.
    if (!play.MoveHistory.empty()) play.MoveHistory.pop_back();
    applyRow(menus, rows::PushTakenBack);
}

}  // namespace tovrik

#include "core/undo.h"

#include "model/step_rules.h"
#include "render/tiles.h"

namespace tovrik {

void mnu_Undo_Click(GameState& game) {
    const int oc = game.OriginCol, orow = game.OriginRow;
    try {
        const std::int16_t back = game.Board(game.PrevManCol - oc, game.PrevManRow - orow);
        const std::int16_t pushed = game.Board(game.PushedCrateCol - oc, game.PushedCrateRow - orow);
        undoPush(game.Board, game.ManCol - oc, game.ManRow - orow, game.PushedCrateCol - oc, game.PushedCrateRow - orow);

        loadObjTile(game, game.pic_SpriteSave, back);
        BitBlt(game.image, Tile * game.PrevManCol, Tile * game.PrevManRow, Tile, Tile, game.pic_SpriteMove, 0, 0);
        // The plain crate even on a goal: the shimmer redraws it within a tick.
        drawObj(game, ObjCrate, game.ManCol, game.ManRow);
        playSound(game, "TVKUNDO.WAV");
        drawObj(game, pushed == Crate ? ObjFloor : ObjGoal, game.PushedCrateCol, game.PushedCrateRow);
    } catch (const OutOfBoard&) {
        // Only reachable with a broken undo record; nothing is taken back.
        game.mnu_Undo.enabled = false;
        return;
    }
    game.ManCol = game.PrevManCol;
    game.ManRow = game.PrevManRow;
    game.StepCount = game.StepCount - 1;
    drawStepCounter(game);
    if (!game.MoveHistory.empty()) game.MoveHistory.pop_back();
    game.mnu_Undo.enabled = false;
}

}  // namespace tovrik

/*
 * Applies the Options menu's character, background and scenery choices. A pick ticks its entry,
 * stores the index in the canvas and then goes through mnu_NewGame_Click. Scenery entries 0 and 1
 * are rules instead: they only take the tick, which AdvanceScenery reads later.
 */
#include "shell/appearance.h"

#include "core/enabling.h"
#include "core/level_setup.h"

namespace tovrik {

void mnu_Man_Click(GameState& game, std::int16_t index) {
    Canvas& canvas = game;
    MenuState& menus = game;
    if (index < 0 || index >= CharacterTotal) return;
    tickChoice(menus.mnu_Man, static_cast<std::size_t>(index));
    canvas.CharacterIndex = index;
    mnu_NewGame_Click(game);
}

void mnu_Back_Click(GameState& game, std::int16_t index) {
    Canvas& canvas = game;
    MenuState& menus = game;
    if (index < 0 || index >= BackgroundTotal) return;
    tickChoice(menus.mnu_Back, static_cast<std::size_t>(index));
    canvas.BackgroundIndex = index;
    mnu_NewGame_Click(game);
}

void mnu_Scenery_Click(GameState& game, std::int16_t index) {
    Canvas& canvas = game;
    MenuState& menus = game;
    // Two rule entries come before the sceneries, so with a SceneryCount of 4 the valid indexes
    // are 0..5, and entry 5 picks scenery 3.
    if (index < 0 || index > canvas.SceneryCount + 1) return;
    tickChoice(menus.mnu_Scenery, static_cast<std::size_t>(index));
    if (index >= 2) {
        canvas.SceneryIndex = static_cast<std::int16_t>(index - 2);
        mnu_NewGame_Click(game);
    }
}

void AdvanceScenery(GameState& game) {
    Canvas& canvas = game;
    const MenuState& menus = game;
    if (menus.mnu_Scenery[0].checked) {
        canvas.SceneryIndex = static_cast<std::int16_t>(canvas.SceneryIndex + 1);
        if (canvas.SceneryIndex >= canvas.SceneryCount) canvas.SceneryIndex = 0;
    }
    // With neither rule ticked the picked scenery stays.
    if (menus.mnu_Scenery[1].checked) canvas.SceneryIndex = RandomIndex(game, canvas.SceneryCount);
}

std::int16_t RandomIndex(GameState& game, std::int16_t n) {
    // A fraction in [0, 1) times n in single precision, the fraction dropped.
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    float f = fraction(game.random);
    // Rounding to float can yield exactly 1.0, which would give n itself.
    if (f >= 1.0f) f = 0.0f;
    auto i = static_cast<std::int16_t>(f * static_cast<float>(n));
    if (i >= n) i = static_cast<std::int16_t>(n - 1);
    return i < 0 ? 0 : i;
}

}  // namespace tovrik

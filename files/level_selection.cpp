#include "files/level_selection.h"

#include <algorithm>
#include <limits>

#include "core/level_setup.h"
#include "editor/edit_bar.h"
#include "model/names.h"
#include "model/step_rules.h"
#include "model/typed_number.h"
#include "shell/appearance.h"
#include "files/game_dir.h"
#include "render/tiles.h"
#include "shell/enabling.h"
#include "shell/messages.h"

namespace tovrik {

namespace {

// Profile counts are 16-bit in the game: larger values are held at the largest.
std::int16_t asShort(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, 0, std::numeric_limits<std::int16_t>::max()));
}

std::string rangePrompt(std::int32_t highest) {
    return std::string(msg::SelectLevel) + " (1-" + std::to_string(highest) + ")";
}

// Asks until the typed number lies in 1..highest; an empty answer gives nullopt.
// What was typed is lost on every return of the dialog.
std::optional<std::string> askInRange(GameState& game, std::int32_t highest, const std::string& defaultText) {
    for (;;) {
        std::string answer = game.ports.dialogs->InputBox(rangePrompt(highest), Title, defaultText);
        if (answer.empty()) return std::nullopt;
        const double v = typedNumber(answer);
        if (v >= 1 && v <= highest) return answer;
    }
}

// The level counter holds four digits: a typed number past either end shows
// as 0000 or 9999, as the step counter does at its end.
std::int32_t counterNumber(const std::string& answer) { return roundedWithin(typedNumber(answer), 0, 9999); }

}  // namespace

std::optional<LevelRecord> readLevelForCommand(GameState& game, const std::string& fileName, const char* missingText) {
    const FileResult read = gameDir(game).readStart(game.AppDir, fileName, RecordSize);
    if (read.ok()) return recordFromBytes(read.bytes);
    warn(game, read.error == FileError::Failed ? msg::LevelFileUnreadable : missingText);
    return std::nullopt;
}

bool putLevelOnBoard(GameState& game, const LevelRecord& record, bool forPlay) {
    fillBackground(game);
    game.LevelLayout = decodeRecord(record);
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const std::int16_t v = game.LevelLayout(c, r);
            // The man's cell shows the first man; the sprite timer draws the chosen one.
            if (v != Outside) drawObj(game, v, c + game.OriginCol, r + game.OriginRow);
        }
    }
    const PlayPosition start = setUpPosition(game.LevelLayout);
    game.Board = forPlay ? start.board : game.LevelLayout;
    game.GoalCount = static_cast<std::int16_t>(start.goalCount);
    if (start.hasMan) {
        game.ManCol = static_cast<std::int16_t>(start.manCol + game.OriginCol);
        game.ManRow = static_cast<std::int16_t>(start.manRow + game.OriginRow);
    }
    return start.hasMan;
}

void mnu_Level_Click(GameState& game) {
    // A stored progress past the level file names no level that could be played.
    std::int16_t highest = asShort(GetProfileInt(game, "Level", 1));
    if (game.LevelCount >= 1) highest = std::min(highest, game.LevelCount);
    highest = std::max<std::int16_t>(highest, 1);

    const auto answer = askInRange(game, highest, std::to_string(game.LevelNumber));
    if (!answer) return;
    game.LevelNumber = roundedWithin(typedNumber(*answer), 1, highest);
    AdvanceScenery(game);
    mnu_NewGame_Click(game);
}

void mnu_LoadSelf_Click(GameState& game) {
    const std::int16_t count = asShort(GetProfileInt(game, "SelfLevel", 0));
    if (count == 0) {
        warn(game, msg::NoSelfLevels);
        return;
    }
    const auto answer = askInRange(game, count, std::to_string(count));
    if (!answer) return;
    game.CurrentFileName = "self." + trimSpaces(*answer);
    // Read before anything changes, so a missing or unreadable file keeps the level in play.
    const auto record = readLevelForCommand(game, game.CurrentFileName, msg::SelfLevelNotFound);
    if (!record) return;

    game.GameMode = Mode::EditLoaded;
    game.LevelOrigin = Origin::SelfEdited;
    game.SelfLevelName = *answer;

    applyRow(game, rows::EditingSelfLevel);

    // A bar built anew, so it is on screen before the level is drawn.
    unloadEditBar(game);
    game.SelectedObject = 1;
    showEditBar(game);
    game.frm_Edit.btn_Edit.enabled = false;
    game.frm_Edit.btn_Test.enabled = true;
    game.mnu_DisBanner.checked = true;

    // In the editor the man stands in both grids. A level saved without a
    // man is loaded as it is; the stopped sprite timer records that no man
    // stands on the board, as placing and overwriting him in the editor do.
    if (!putLevelOnBoard(game, *record, false)) game.tmr_Sprite.enabled = false;

    drawLevelCounter(game, counterNumber(*answer));
    game.StepCount = 0;
    drawStepCounter(game);
}

void mnu_LoadOther_Click(GameState& game) {
    const std::string answer = game.ports.dialogs->InputBox(msg::SelectLevel, Title, "1");
    if (answer.empty()) return;
    game.CurrentFileName = "other." + trimSpaces(answer);
    const auto record = readLevelForCommand(game, game.CurrentFileName, msg::OtherLevelNotFound);
    if (!record) return;

    // This also ends any editing or test play; an unsaved edited level is lost.
    unloadEditBar(game);
    game.GameMode = Mode::PlayOther;
    game.LevelOrigin = Origin::Other;
    game.OtherLevelName = answer;
    game.MoveHistory.clear();

    applyRow(game, rows::PlayingOtherLevel);

    // The man starts on floor; LevelLayout keeps him as 6 for the replay.
    loadObjTile(game, game.pic_SpriteSave, ObjFloor);
    putLevelOnBoard(game, *record, true);

    drawLevelCounter(game, counterNumber(answer));
    game.StepCount = 0;
    drawStepCounter(game);
}

}  // namespace tovrik

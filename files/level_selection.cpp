#include "files/level_selection.h"

#include <algorithm>
#include <limits>

#include "core/level_setup.h"
#include "editor/edit_bar.h"
#include "model/names.h"
#include "model/step_rules.h"
#include "model/typed_number.h"
#include "shell/appearance.h"
#include "ports/game_dir.h"
#include "render/tiles.h"
#include "core/enabling.h"
#include "core/messages.h"
#include "model/game_files.h"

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
    const FilesState& files = game;
    const FileResult read = gameDir(game).readStart(files.AppDir, fileName, RecordSize);
    if (read.ok()) return recordFromBytes(read.bytes);
    warn(game, read.error == FileError::Failed ? msg::LevelFileUnreadable : missingText);
    return std::nullopt;
}

bool putLevelOnBoard(GameState& game, const LevelRecord& record, bool forPlay) {
    Canvas& canvas = game;
    PlayState& play = game;
    fillBackground(game);
    play.LevelLayout = decodeRecord(record);
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const std::int16_t v = play.LevelLayout(c, r);
            // The man's cell shows the first man; the sprite timer draws the chosen one.
            if (v != Outside) drawObj(canvas, v, c + play.OriginCol, r + play.OriginRow);
        }
    }
    const PlayPosition start = setUpPosition(play.LevelLayout);
    play.Board = forPlay ? start.board : play.LevelLayout;
    play.GoalCount = static_cast<std::int16_t>(start.goalCount);
    if (start.hasMan) {
        play.ManCol = static_cast<std::int16_t>(start.manCol + play.OriginCol);
        play.ManRow = static_cast<std::int16_t>(start.manRow + play.OriginRow);
    }
    return start.hasMan;
}

void mnu_Level_Click(GameState& game) {
    PlayState& play = game;
    // A stored progress past the level file names no level that could be played.
    std::int16_t highest = asShort(GetProfileInt(game, "Level", 1));
    if (play.LevelCount >= 1) highest = std::min(highest, play.LevelCount);
    highest = std::max<std::int16_t>(highest, 1);

    const auto answer = askInRange(game, highest, std::to_string(play.LevelNumber));
    if (!answer) return;
    play.LevelNumber = roundedWithin(typedNumber(*answer), 1, highest);
    AdvanceScenery(game);
    mnu_NewGame_Click(game);
}

void mnu_LoadSelf_Click(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    FilesState& files = game;
    MenuState& menus = game;
    WindowsState& windows = game;
    const std::int16_t count = asShort(GetProfileInt(game, "SelfLevel", 0));
    if (count == 0) {
        warn(game, msg::NoSelfLevels);
        return;
    }
    const auto answer = askInRange(game, count, std::to_string(count));
    if (!answer) return;
    files.CurrentFileName = selfLevelFile(trimSpaces(*answer));
    // Read before anything changes, so a missing or unreadable file keeps the level in play.
    const auto record = readLevelForCommand(game, files.CurrentFileName, msg::SelfLevelNotFound);
    if (!record) return;

    play.GameMode = Mode::EditLoaded;
    play.LevelOrigin = Origin::SelfEdited;
    files.SelfLevelName = *answer;

    applyRow(menus, rows::EditingSelfLevel);

    // A bar built anew, so it is on screen before the level is drawn.
    unloadEditBar(game);
    windows.SelectedObject = 1;
    showEditBar(game);
    applyRow(windows.frm_Edit, rows::BarEditing);
    applyRow(menus, rows::EditBarShown);

    // In the editor the man stands in both grids. A level saved without a
    // man is loaded as it is; the stopped sprite timer records that no man
    // stands on the board, as placing and overwriting him in the editor do.
    if (!putLevelOnBoard(game, *record, false)) applyRow(menus, rows::NoManOnBoard);

    drawLevelCounter(canvas, counterNumber(*answer));
    play.StepCount = 0;
    drawStepCounter(canvas, play);
}

void mnu_LoadOther_Click(GameState& game) {
    Canvas& canvas = game;
    PlayState& play = game;
    FilesState& files = game;
    MenuState& menus = game;
    const std::string answer = game.ports.dialogs->InputBox(msg::SelectLevel, Title, "1");
    if (answer.empty()) return;
    files.CurrentFileName = otherLevelFile(trimSpaces(answer));
    const auto record = readLevelForCommand(game, files.CurrentFileName, msg::OtherLevelNotFound);
    if (!record) return;

    // This also ends any editing or test play; an unsaved edited level is lost.
    unloadEditBar(game);
    play.GameMode = Mode::PlayOther;
    play.LevelOrigin = Origin::Other;
    files.OtherLevelName = answer;
    play.MoveHistory.clear();

    applyRow(menus, rows::PlayingOtherLevel);

    // The man starts on floor; LevelLayout keeps him as 6 for the replay.
    loadObjTile(canvas, play.pic_SpriteSave, ObjFloor);
    putLevelOnBoard(game, *record, true);

    drawLevelCounter(canvas, counterNumber(answer));
    play.StepCount = 0;
    drawStepCounter(canvas, play);
}

}  // namespace tovrik

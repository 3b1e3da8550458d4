/*
 * Checks the level editor: entering it from the menu, placing objects with the mouse, the floating
 * edit bar, and the way from editing to a test and back. The game keeps two grids. Placing an
 * object writes it to both Board and LevelLayout, a test then changes Board alone, and going back
 * to editing restores Board from LevelLayout. Menu items are clicked through the driver, while the
 * bar's buttons and the mouse call the game's handlers directly. Pictures are checked by decoding
 * a pixel's colour into the tile it came from.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/level_setup.h"
#include "editor_fixture.h"
#include "core/animations.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

// Window cells whose pixels differ between two pictures of the window.
std::set<std::pair<int, int>> changedCells(const Surface& before, const Surface& after) {
    // One differing pixel is enough to list its cell, and the set keeps a cell once however many
    // pixels differ. Pixel (70, 65), for example, falls in cell (2, 2). Both pictures must have
    // the same size, since the loops take their bounds from the second.
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) cells.insert({x / 32, y / 32});
    return cells;
}

// Holds copies, not references, so that later changes to the game can be compared with the state
// at this moment.
struct Snapshot {
    explicit Snapshot(const GameState& g) : Board(g.Board), LevelLayout(g.LevelLayout), image(g.image), ManCol(g.ManCol) {}
    Grid Board, LevelLayout;
    Surface image;
    std::int16_t ManCol;
};

// A larger window puts the board at window cell (2, 2), with a margin around it.
void enterWideEditor(Driver& d) {
    // The size has to be set before start(). 800 / 32 gives 25 columns and 600 / 32 gives 18 whole
    // rows, which leaves the board of 20 by 14 its two-cell offset. The ASSERT macros end only
    // this helper and need it to return void.
    d.fake.window.width = 800;
    d.fake.window.height = 600;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_Edit"));
}

TEST(EditNewLevel, GivesAnEmptyBoardWithOnlyTheManAndTheBar) {
    Driver d;
    d.fake.window.width = 800;
    d.fake.window.height = 600;
    d.fake.profile.values[{"Tvk", "SelfLevel"}] = "4";
    ASSERT_TRUE(d.start());
    d.keys("9");
    // The history and the goal count are noted after a real step, to show that entering the editor
    // leaves them as they were.
    const std::string history = d.game.MoveHistory;
    const auto goals = d.game.GoalCount;
    // These four values are set to the opposite of what the editor must show, so the checks below
    // cannot pass just because nothing was changed.
    d.game.tmr_Sprite.enabled = false;
    d.game.btn_Trace.visible = true;
    d.game.mnu_Undo.enabled = true;
    d.game.StepCount = 12;
    ASSERT_TRUE(d.click("mnu_Edit"));
    const GameState& g = d.game;

    EXPECT_EQ(g.GameMode, Mode::EditNew);
    EXPECT_EQ(g.LevelOrigin, Origin::NewLevel);
    EXPECT_EQ(g.StepCount, 0);
    EXPECT_EQ(d.counterDigits(g.pic_Level), "0005") << "SelfLevel + 1";
    EXPECT_EQ(d.counterDigits(g.pic_Step), "0000");
    EXPECT_TRUE(g.tmr_Sprite.enabled) << "a man is on the board";
    EXPECT_EQ(g.MoveHistory, history);
    EXPECT_EQ(g.GoalCount, goals);

    // Its row of the enabling table.
    EXPECT_FALSE(g.btn_Trace.visible);
    for (const char* name : {"mnu_Undo", "mnu_LoadOriginalSol", "mnu_LoadSelfSol", "mnu_LoadOtherSol", "mnu_SelectScenery",
                             "mnu_SelectMan", "mnu_SelectBack"})
        EXPECT_FALSE(d.enabled(name)) << name;
    EXPECT_TRUE(d.enabled("mnu_DisBanner"));
    EXPECT_TRUE(d.item("mnu_DisBanner").checked);
    EXPECT_TRUE(d.enabled("mnu_LoadOther"));

    // The bar: at the top centre of the screen, "&Edit" off, "&Test" on, walls selected.
    EXPECT_TRUE(g.frm_Edit.loaded);
    EXPECT_TRUE(g.frm_Edit.visible);
    // A bar 406 wide on a screen 1280 wide starts at 437.
    EXPECT_EQ(g.frm_Edit.left, (1280 - 406) / 2);
    EXPECT_EQ(g.frm_Edit.top, 0);
    EXPECT_FALSE(g.frm_Edit.btn_Edit.enabled);
    EXPECT_TRUE(g.frm_Edit.btn_Test.enabled);
    EXPECT_TRUE(g.frm_Edit.btn_Exit.enabled);
    EXPECT_EQ(g.SelectedObject, Wall);
    EXPECT_GE(d.fake.window.editBarChanges, 1);

    // Only the man, at board (9, 6), in both grids; the whole window is background.
    Grid expected;
    // The rest of the grid keeps its default value, so comparing whole grids also proves that
    // nothing of the played level is left behind.
    expected(9, 6) = ManStart;
    EXPECT_EQ(g.Board, expected);
    EXPECT_EQ(g.LevelLayout, expected);
    EXPECT_EQ(d.manBoardCol(), 9);
    EXPECT_EQ(d.manBoardRow(), 6);
    // ManCol counts window cells and not board cells: board column 9 plus the offset of 2 gives
    // 11. The driver's manBoardCol() takes the offset off again.
    EXPECT_EQ(g.ManCol, 11);
    for (int y = 0; y <= 600 / 32; ++y)
        for (int x = 0; x <= 800 / 32; ++x) {
            // One pixel inside each cell is sampled. The loops run to the last, possibly partial,
            // cell: row 18 starts at pixel 576 and is cut off by the window, and column 25 would
            // give x = 801, so it is clamped to 799. The man's own cell passes as background too,
            // because entering the editor does not draw him.
            const int px = std::min(32 * x + 1, 799), py = std::min(32 * y + 1, 599);
            ASSERT_EQ(decodeColour(g.image.pixel(px, py)), (TileId{SheetObj, 0, 0})) << x << "," << y;
        }
    // The man appears at the timer's next tick.
    tmr_Sprite_Timer(d.game);
    EXPECT_EQ(d.tileAt(11, 8).sheet, SheetSprite);
}

TEST(EditNewLevel, AgainDuringATestStartsAFreshLevelWithoutAQuestion) {
    Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_Edit"));
    paint(d, onePushLevel());
    btn_Test_Click(d.game);
    ASSERT_EQ(d.game.GameMode, Mode::TestPlay);
    ASSERT_TRUE(d.click("mnu_Edit"));
    EXPECT_TRUE(d.fake.dialogs.messages.empty());
    EXPECT_EQ(d.game.GameMode, Mode::EditNew);
    // All cells but one are outside the level again, so the painted level is gone and only the man
    // remains.
    EXPECT_EQ(d.game.LevelLayout.count(Outside), BoardCells - 1);
    EXPECT_FALSE(d.game.frm_Edit.btn_Edit.enabled);
    EXPECT_TRUE(d.game.frm_Edit.btn_Test.enabled);
}

struct PaletteCase {
    std::int16_t scenery, background, character;
};

TEST(EditBar, PalettePicturesFollowTheAppearanceOfTheMoment) {
    for (const PaletteCase pc : {PaletteCase{0, 0, 0}, PaletteCase{3, 1, 1}, PaletteCase{6, 1, 0}}) {
        SCOPED_TRACE(::testing::Message() << "scenery " << pc.scenery << " background " << pc.background << " character "
                                        << pc.character);
        Driver d;
        ASSERT_TRUE(d.start());
        // The appearance is changed before the editor opens, because the bar's pictures are made
        // when the bar is built.
        d.game.SceneryIndex = pc.scenery;
        d.game.BackgroundIndex = pc.background;
        d.game.CharacterIndex = pc.character;
        ASSERT_TRUE(d.click("mnu_Edit"));
        const auto& pics = d.game.frm_Edit.ssr_Object;
        // The position in this list is the object's code. The background picture takes its row
        // from the background and the others from the scenery, the crate on a goal comes from its
        // own sheet, and the man's column is 6 plus the character, so 6 or 7.
        const TileId want[7] = {{SheetObj, 0, pc.background},
                                {SheetObj, 1, pc.scenery},
                                {SheetObj, 2, pc.scenery},
                                {SheetObj, 3, pc.scenery},
                                {SheetObj, 4, pc.scenery},
                                {SheetGoal, 2, pc.scenery},
                                {SheetObj, 6 + pc.character, pc.scenery}};
        for (int i = 0; i < 7; ++i) {
            const Surface& p = pics[static_cast<std::size_t>(i)];
            ASSERT_EQ(p.width, 32);
            ASSERT_EQ(p.height, 32);
            EXPECT_EQ(decodeColour(p.pixel(0, 0)), want[i]) << "ssr_Object " << i;
            // Together with the first pixel this covers two opposite corners, so a picture drawn
            // too small or shifted would show.
            EXPECT_EQ(decodeColour(p.pixel(31, 31)), want[i]) << "ssr_Object " << i;
        }
    }
}

// Runs all 49 pairs of old and new content on board cell (3, 3), with a fresh editor for each. The
// man starts at (9, 6) and is the special case: placing him moves him, and placing something else
// on him takes him off the board.
TEST(Placing, EachObjectOnEachKindOfCell) {
    for (std::int16_t before = 0; before <= 6; ++before) {
        for (std::int16_t placed = 0; placed <= 6; ++placed) {
            SCOPED_TRACE(::testing::Message() << "placing " << placed << " on " << before);
            Driver d;
            enterWideEditor(d);
            place(d, before, 3, 3);
            const bool manMovedHere = before == ManStart;
            place(d, placed, 3, 3);
            const GameState& g = d.game;
            EXPECT_EQ(g.Board(3, 3), placed);
            EXPECT_EQ(g.LevelLayout, g.Board);
            EXPECT_EQ(cellTile(d, 3, 3), editorTile(g, placed));
            // He is missing only when he was put on (3, 3) and then covered by another object. His
            // timer must stop in that case, or he would go on being drawn over the new object.
            const bool manOnBoard = placed == ManStart || !manMovedHere;
            EXPECT_EQ(g.tmr_Sprite.enabled, manOnBoard);
            EXPECT_EQ(g.Board.count(ManStart), manOnBoard ? 1 : 0) << "the man is unique";
            // The remembered position is a separate matter from being on the board. After man and
            // then crate on (3, 3), no grid cell holds him, yet his position still reads (3, 3)
            // and not (9, 6).
            const bool manHere = placed == ManStart || manMovedHere;
            EXPECT_EQ(std::make_pair(d.manBoardCol(), d.manBoardRow()), manHere ? std::make_pair(3, 3) : std::make_pair(9, 6))
                << "an overwritten man keeps his position";
            // His first cell became floor when he moved away.
            EXPECT_EQ(g.Board(9, 6), manHere ? Floor : ManStart);
            if (manHere) {
                EXPECT_EQ(cellTile(d, 9, 6), editorTile(g, Floor));
            }
            EXPECT_TRUE(d.fake.dialogs.messages.empty());
        }
    }
}

TEST(Placing, MovingTheManRedrawsOnlyHisNewAndOldCells) {
    Driver d;
            enterWideEditor(d);
    const Surface before = d.game.image;
    place(d, ManStart, 0, 0);
    // With the offset of 2, window cell (2, 2) is board (0, 0), his new place, and (11, 8) is
    // board (9, 6), which turns into floor.
    EXPECT_EQ(changedCells(before, d.game.image), (std::set<std::pair<int, int>>{{2, 2}, {11, 8}}));

    const Surface again = d.game.image;
    place(d, ManStart, 0, 0);
    EXPECT_EQ(changedCells(again, d.game.image), (std::set<std::pair<int, int>>{})) << "on his own cell: a redraw only";
    EXPECT_EQ(d.game.Board(0, 0), ManStart);
    EXPECT_TRUE(d.game.tmr_Sprite.enabled);
}

TEST(Placing, AManPlacedAfterBeingOverwrittenLeavesThatCellAlone) {
    Driver d;
            enterWideEditor(d);
    // The crate takes the man off the board, but his position still points at (9, 6). Placing him
    // again must look at what that cell holds now, or the usual change of his old cell to floor
    // would wipe out the crate.
    place(d, Crate, 9, 6);
    EXPECT_FALSE(d.game.tmr_Sprite.enabled);
    EXPECT_EQ(d.manBoardCol(), 9);
    // This is the last cell of the board, so the far corner is covered as well.
    place(d, ManStart, 19, 13);
    EXPECT_EQ(d.game.Board(9, 6), Crate);
    EXPECT_EQ(cellTile(d, 9, 6), editorTile(d.game, Crate));
    EXPECT_EQ(d.manBoardCol(), 19);
    EXPECT_EQ(d.manBoardRow(), 13);
    EXPECT_TRUE(d.game.tmr_Sprite.enabled);
}

TEST(Placing, AnyMouseButtonPlaces) {
    for (std::int16_t button : {1, 2, 4}) {
        Driver d;
            enterWideEditor(d);
        ssr_Object_Click(d.game, Goal);
        press(d, 5, 5, button);
        EXPECT_EQ(d.game.Board(5, 5), Goal) << "button " << button;
    }
}

TEST(Placing, InTheMarginSaysInvalidPositionAndChangesNothing) {
    // Pixels just outside the board at window cell (2, 2) .. (21, 15), and the window's far corners.
    const std::pair<int, int> points[] = {{63, 100}, {100, 63}, {704, 100}, {100, 512}, {0, 0}, {799, 599}};
    // The board covers x from 64 to 703 and y from 64 to 511, since (2 + 20) * 32 = 704 and (2 +
    // 14) * 32 = 512. The first four points therefore miss it by one pixel on the left, top, right
    // and bottom.
    for (const auto& [x, y] : points) {
        SCOPED_TRACE(::testing::Message() << "press at " << x << "," << y);
        Driver d;
            enterWideEditor(d);
        ssr_Object_Click(d.game, Crate);
        const Snapshot before(d.game);
        Form_MouseDown(d.game, 1, 0, x, y);
        ASSERT_EQ(d.fake.dialogs.messages.size(), 1u);
        EXPECT_EQ(d.fake.dialogs.messages[0].text, "Invalid position!");
        EXPECT_EQ(d.fake.dialogs.messages[0].title, "TOVRIK");
        EXPECT_EQ(d.fake.dialogs.messages[0].style, 48);
        EXPECT_EQ(d.fake.sound.played, std::vector<std::string>{"TVKUNDO.WAV"});
        EXPECT_EQ(d.game.Board, before.Board);
        EXPECT_EQ(d.game.LevelLayout, before.LevelLayout);
        EXPECT_EQ(d.game.image, before.image);
        // A refused press keeps the selection, so the player can simply press again inside the
        // board.
        EXPECT_EQ(d.game.SelectedObject, Crate);
        EXPECT_EQ(d.game.ManCol, before.ManCol);
    }
    // The corner cells of the board itself are fine.
    Driver d;
            enterWideEditor(d);
    Form_MouseDown(d.game, 1, 0, 64, 64);
    Form_MouseDown(d.game, 1, 0, 703, 511);
    EXPECT_TRUE(d.fake.dialogs.messages.empty());
    // A newly opened editor has walls selected, which is why these presses place walls without
    // choosing an object first.
    EXPECT_EQ(d.game.Board(0, 0), Wall);
    EXPECT_EQ(d.game.Board(19, 13), Wall);
}

TEST(Placing, InvalidPositionIsSilentWithSoundOff) {
    Driver d;
            enterWideEditor(d);
    // The menu item switches the sound off. Only the sound is suppressed; the message must still
    // appear.
    ASSERT_TRUE(d.click("mnu_Sound"));
    Form_MouseDown(d.game, 1, 0, 5, 5);
    EXPECT_TRUE(d.fake.sound.played.empty());
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{"Invalid position!"});
}

TEST(Placing, PressesDoNothingOutsideTheEditingModes) {
    for (Mode mode : {Mode::PlayOriginal, Mode::PlayOther, Mode::TestPlay, Mode::TestOver, Mode::Tracing,
                      Mode::EditClosed, Mode::OtherSolved}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Driver d;
            enterWideEditor(d);
        // The mode is set by hand after entering the editor, so each run has the same board and
        // nothing but the mode can stop the press.
        d.game.GameMode = mode;
        const Snapshot before(d.game);
        place(d, Crate, 4, 4);
        Form_MouseDown(d.game, 1, 0, 1, 1);  // the margin: no message either
        EXPECT_EQ(d.game.Board, before.Board);
        EXPECT_EQ(d.game.image, before.image);
        EXPECT_TRUE(d.fake.dialogs.messages.empty());
        EXPECT_TRUE(d.fake.sound.played.empty());
    }
}

TEST(Placing, ALoadedLevelIsEditedTheSameWay) {
    Driver d;
    ASSERT_TRUE(d.start());
    openSelfLevel(d, "3", onePushLevel());
    place(d, Goal, 10, 10);
    place(d, ManStart, 5, 5);
    EXPECT_EQ(d.game.LevelLayout(10, 10), Goal);
    // The loaded level has its man at (3, 3). Moving him leaves floor there, as it does on a new
    // level.
    EXPECT_EQ(d.game.LevelLayout(3, 3), Floor);
    EXPECT_EQ(d.game.LevelLayout(5, 5), ManStart);
}

TEST(Placing, ArrowKeysDoNothingWhileEditing) {
    Driver d;
            enterWideEditor(d);
    const Snapshot before(d.game);
    // The digits stand for arrow keys, as in the move history, so four arrows are pressed here.
    d.keys("7890");
    EXPECT_EQ(d.game.ManCol, before.ManCol);
    EXPECT_EQ(d.game.Board, before.Board);
    EXPECT_EQ(d.game.StepCount, 0);
}

TEST(DisplayEditBar, HidesAndRebuildsTheBarKeepingTheSelection) {
    Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_Edit"));
    ssr_Object_Click(d.game, Goal);
    // Moves the bar away from its place, so that the check further down can tell a bar placed anew
    // from one that was only shown again.
    d.game.frm_Edit.left = 5;
    const int changes = d.fake.window.editBarChanges;

    ASSERT_TRUE(d.click("mnu_DisBanner"));
    EXPECT_FALSE(d.game.frm_Edit.loaded);
    EXPECT_FALSE(d.game.frm_Edit.visible);
    EXPECT_FALSE(d.item("mnu_DisBanner").checked);
    EXPECT_TRUE(d.enabled("mnu_DisBanner"));
    EXPECT_EQ(d.fake.window.editBarChanges, changes + 1);
    // Closing the bar leaves mouse editing on.
    EXPECT_EQ(d.game.GameMode, Mode::EditNew);
    place(d, Crate, 1, 1);
    EXPECT_EQ(d.game.Board(1, 1), Crate);

    ASSERT_TRUE(d.click("mnu_DisBanner"));
    EXPECT_TRUE(d.game.frm_Edit.loaded);
    EXPECT_TRUE(d.game.frm_Edit.visible);
    EXPECT_TRUE(d.item("mnu_DisBanner").checked);
    // This differs from entering the editor, where the same button starts switched off.
    EXPECT_TRUE(d.game.frm_Edit.btn_Edit.enabled) << "a rebuilt bar has every button on";
    EXPECT_TRUE(d.game.frm_Edit.btn_Test.enabled);
    EXPECT_EQ(d.game.frm_Edit.left, (1280 - 406) / 2) << "placed anew";
    // The selection lives in the game and not in the bar. It is Crate because place() selected it
    // while the bar was closed, and the rebuilt bar does not set it back to walls.
    EXPECT_EQ(d.game.SelectedObject, Crate);
    EXPECT_EQ(decodeColour(d.game.frm_Edit.ssr_Object[4].pixel(3, 3)), (TileId{SheetObj, 4, 0}));
}

TEST(DisplayEditBar, TheBarsOwnCloseUnticksOnly) {
    Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_Edit"));
    // Unloads the bar without the menu item. The tick must follow, the item must stay enabled so
    // the bar can be brought back, and the editing mode must not change.
    unloadEditBar(d.game);
    EXPECT_FALSE(d.item("mnu_DisBanner").checked);
    EXPECT_TRUE(d.enabled("mnu_DisBanner"));
    EXPECT_EQ(d.game.GameMode, Mode::EditNew);
}

TEST(DisplayEditBar, StartingALevelLeavesTheEditor) {
    Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_Edit"));
    ASSERT_TRUE(d.click("mnu_NewGame"));
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
    EXPECT_FALSE(d.game.frm_Edit.loaded);
    EXPECT_FALSE(d.item("mnu_DisBanner").checked);
    EXPECT_FALSE(d.enabled("mnu_DisBanner"));
    // A click on a disabled item is refused and returns false.
    EXPECT_FALSE(d.click("mnu_DisBanner"));
}

TEST(BackToEditing, RestoresTheEditedLayout) {
    for (Origin origin : {Origin::NewLevel, Origin::SelfEdited}) {
        SCOPED_TRACE(static_cast<int>(origin));
        Driver d;
        ASSERT_TRUE(d.start());
        // Placed at column 2, row 2, this puts the man on (3, 3), the crate on (5, 3) and the goal
        // on (7, 3).
        const std::string level = record({"#######", "#@ $ .#", "#######"}, 2, 2);
        if (origin == Origin::NewLevel) {
            ASSERT_TRUE(d.click("mnu_Edit"));
            paint(d, level);
        } else {
            openSelfLevel(d, "2", level);
        }
        const Grid edited = d.game.LevelLayout;
        btn_Test_Click(d.game);
        // The first step walks to (4, 3) and the second pushes the crate to (6, 3), one short of
        // the goal. The level stays unsolved, and undo is on because the last step was a push.
        d.keys("99");  // the crate is pushed one cell
        ASSERT_TRUE(d.enabled("mnu_Undo"));
        ASSERT_NE(d.game.Board, edited);
        const std::string history = d.game.MoveHistory;
        const bool spriteRunning = d.game.tmr_Sprite.enabled;

        btn_Edit_Click(d.game);
        const GameState& g = d.game;
        EXPECT_EQ(g.GameMode, origin == Origin::NewLevel ? Mode::EditNew : Mode::EditLoaded);
        // Board is compared with the copy taken before the test, so the pushed crate and the man
        // must be back in their places. The step counter returns to zero too, but the move history
        // is kept.
        EXPECT_EQ(g.Board, edited);
        EXPECT_EQ(g.LevelLayout, edited);
        EXPECT_EQ(d.manBoardCol(), 3);
        EXPECT_EQ(d.manBoardRow(), 3);
        EXPECT_EQ(g.StepCount, 0);
        EXPECT_EQ(d.counterDigits(g.pic_Step), "0000");
        EXPECT_FALSE(g.frm_Edit.btn_Edit.enabled);
        EXPECT_TRUE(g.frm_Edit.btn_Test.enabled);
        EXPECT_FALSE(d.enabled("mnu_Undo"));
        EXPECT_EQ(g.MoveHistory, history);
        EXPECT_EQ(g.tmr_Sprite.enabled, spriteRunning);
        // Every board cell is compared, because the test changed the picture as well as the grid
        // and the editor must draw the whole layout again.
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardCols; ++c) ASSERT_EQ(cellTile(d, c, r), editorTile(g, edited(c, r))) << c << "," << r;
        // Editing goes on.
        place(d, Goal, 0, 5);
        EXPECT_EQ(g.LevelLayout(0, 5), Goal);
    }
}

TEST(BackToEditing, AfterASolvedTestToo) {
    Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.click("mnu_Edit"));
    paint(d, onePushLevel());
    btn_Test_Click(d.game);
    // One push solves this level and ends the test, so the way back starts from TestOver and not
    // from TestPlay.
    d.keys("9");
    ASSERT_EQ(d.game.GameMode, Mode::TestOver);
    btn_Edit_Click(d.game);
    EXPECT_EQ(d.game.GameMode, Mode::EditNew);
    // The man, crate and goal stand side by side again at columns 3, 4 and 5, as they were painted
    // before the push.
    EXPECT_EQ(d.game.Board(3, 3), ManStart);
    EXPECT_EQ(d.game.Board(4, 3), Crate);
    EXPECT_EQ(d.game.Board(5, 3), Goal);
}

}  // namespace

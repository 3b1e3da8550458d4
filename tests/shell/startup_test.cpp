/*
 * Runs start-up, shut-down, the menus and the level set-up on a game whose window, profile, music,
 * process and dialogs are fakes that record what was asked of them. A test prepares the folder,
 * the fakes or the stored values first and then calls start(), which goes through the whole
 * sequence in one call. The outcome is read from the game's state, the profile, the recorded
 * commands and messages, and the tiles decoded from the picture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "driver.h"
#include "shell/menus.h"
#include "shell/startup.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

TEST(StartUp, InOrder) {
    Driver d;
    // Starts as true so that the test also fails if the splash hook is never called. A goal count
    // other than zero would mean a level had already been set up.
    bool boardSetUpBeforeSplash = true;
    d.fake.window.onAbout = [&] { boardSetUpBeforeSplash = d.game.GoalCount != 0; };
    ASSERT_TRUE(d.start());
    EXPECT_FALSE(boardSetUpBeforeSplash) << "the splash comes before the first level";
    EXPECT_EQ(d.fake.window.aboutShown, 1);
    EXPECT_EQ(d.game.AppDir, d.dir.path().string());
    EXPECT_EQ(d.fake.profile.tvk("Path"), d.dir.path().string());
    EXPECT_EQ(d.fake.profile.tvk("Level"), std::nullopt) << "no Tvk section: Level stays unwritten";
    EXPECT_EQ(d.fake.process.cwdChanges, std::vector<std::string>{d.dir.path().string()});
    // Start-up opens both pieces here without a PLAY, and the order of the commands counts.
    EXPECT_EQ(d.fake.music.commands, (std::vector<std::string>{"OPEN TOVRIK1.MID TYPE SEQUENCER ALIAS SQ1",
                                                               "OPEN TOVRIK2.MID TYPE SEQUENCER ALIAS SQ2"}));
    EXPECT_EQ(d.game.LevelCount, 3);
    EXPECT_EQ(d.game.LevelNumber, 1);
    EXPECT_EQ(d.game.GameMode, Mode::PlayOriginal);
    EXPECT_EQ(d.game.LevelOrigin, Origin::Original);
    EXPECT_EQ(d.game.SceneryIndex, 0);
    EXPECT_EQ(d.game.DigitRow, 1);
    EXPECT_EQ(d.counterDigits(d.game.pic_Level), "0001");
    EXPECT_EQ(d.counterDigits(d.game.pic_Step), "0000");
    EXPECT_TRUE(d.messageTexts().empty());
}

// The order matters here: the path is stored, then the level file is looked for, and its absence
// ends the start before any music is opened or the splash is shown.
TEST(StartUp, WithoutTheLevelFileSaysSoAndEnds) {
    Driver d;
    std::filesystem::remove(d.dir.path() / "tovrik.tvk");
    EXPECT_FALSE(d.start());
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{"No related file!"});
    EXPECT_EQ(d.fake.dialogs.messages[0].style, 48);
    EXPECT_EQ(d.fake.profile.tvk("Path"), d.dir.path().string()) << "Path is written before the check";
    EXPECT_TRUE(d.fake.music.commands.empty());
    EXPECT_EQ(d.fake.window.aboutShown, 0);
}

TEST(StartUp, AFolderNamedLikeTheLevelFileIsNoLevelFile) {
    Driver d;
    std::filesystem::remove(d.dir.path() / "tovrik.tvk");
    // The name exists but is not a file, so a check for mere existence would wrongly let the start
    // go on.
    std::filesystem::create_directory(d.dir.path() / "tovrik.tvk");
    EXPECT_FALSE(d.start());
    EXPECT_EQ(d.messageTexts(), std::vector<std::string>{"No related file!"});
}

TEST(StartUp, ASecondCopyEndsAtOnceSilently) {
    Driver d;
    d.fake.process.anotherInstance = true;
    EXPECT_FALSE(d.start());
    EXPECT_TRUE(d.messageTexts().empty());
    // No write at all, not even Path: the check for another copy comes before the profile is
    // touched.
    EXPECT_EQ(d.fake.profile.writes, 0);
    EXPECT_EQ(d.fake.window.aboutShown, 0);
}

TEST(StartUp, StoredLevelIsClampedToTheLevelFile) {
    struct Case { const char* stored; int level; std::optional<std::string> after; };
    // With three levels in the file, a number out of range goes to level 1, not to the nearest
    // one: 4 gives 1, not 3. The profile is then rewritten. "2junk" counts as 2 by its leading
    // digit, and since 2 is in range the stored text stays as it was.
    const Case cases[] = {
        {"3", 3, "3"}, {"2", 2, "2"}, {"4", 1, "1"}, {"150", 1, "1"},
        {"0", 1, "1"}, {"-2", 1, "1"}, {"abc", 1, "1"}, {"2junk", 2, "2junk"},
    };
    for (const auto& c : cases) {
        Driver d;
        d.fake.profile.values[{"Tvk", "Level"}] = c.stored;
        ASSERT_TRUE(d.start());
        EXPECT_EQ(d.game.LevelNumber, c.level) << c.stored;
        EXPECT_EQ(d.fake.profile.tvk("Level"), c.after) << c.stored;
    }
}

TEST(StartUp, AShortLevelFileStartsAnEmptyLevelOne) {
    // The whole level file is one byte, too short for a single record, so the count is 0. The
    // stored 5 still falls back to level 1, which is loaded from what little is there.
    Driver d({std::string("1")});
    d.fake.profile.values[{"Tvk", "Level"}] = "5";
    ASSERT_TRUE(d.start());
    EXPECT_EQ(d.game.LevelCount, 0);
    EXPECT_EQ(d.game.LevelNumber, 1);
    EXPECT_EQ(d.fake.profile.tvk("Level"), "1");
    Grid expected;
    expected(0, 0) = Wall;
    EXPECT_EQ(d.game.Board, expected) << "the byte there is read, the missing ones are outside";
    d.key(39);  // nothing to walk on, nothing breaks
    EXPECT_EQ(d.game.StepCount, 0);
}

TEST(StartUp, AnUnwritableProfileStillPlays) {
    Driver d;
    // Storing Path fails during start-up, and start() must succeed all the same.
    d.fake.profile.writable = false;
    ASSERT_TRUE(d.start());
    d.keys("99");
    EXPECT_EQ(d.game.StepCount, 2);
}

TEST(Shutdown, RunsOnceHoweverTheGameEnds) {
    Driver d;
    ASSERT_TRUE(d.start());
    // Drops the OPEN commands of start-up, so the list below holds just what leaving the game
    // sends.
    d.fake.music.commands.clear();
    EXPECT_TRUE(d.click("mnu_Exit"));
    EXPECT_TRUE(d.fake.window.ended);
    EXPECT_EQ(d.fake.help.closes, 1);
    EXPECT_EQ(d.fake.music.commands, (std::vector<std::string>{"CLOSE SQ1", "CLOSE SQ2"}));
    EXPECT_FALSE(d.game.levelFile.isOpen());
    Form_Unload(d.game);  // the window's close event after "E&xit"
    // Still 1: a second pass through the shut-down would have closed the help again and made it 2.
    EXPECT_EQ(d.fake.help.closes, 1);
}

TEST(Menus, TheTreeAsItStandsAfterStartUp) {
    Driver d;
    ASSERT_TRUE(d.start());
    struct Row { const char* name; const char* caption; const char* shortcut; bool enabled, checked; };
    // The state with an empty profile and no move made, which is why Undo is disabled. The scenery
    // captions run one behind their index, as index 0 and 1 are Orderly and Randomly: index 2 is
    // captioned 1 and index 8 is captioned 7.
    const Row rows[] = {
        {"mnu_Game", "&Game", "", true, false},
        {"mnu_NewGame", "&New", "Ctrl+N", true, false},
        {"mnu_Level", "&Replay Original Level", "Ctrl+R", true, false},
        {"mnu_Undo", "&Undo", "Ctrl+U", false, false},
        {"mnu_Edit", "&Edit New Level", "Ctrl+E", true, false},
        {"mnu_LoadSelf", "&Load Self-Edit Level", "Ctrl+L", true, false},
        {"mnu_LoadOther", "Load &Other Level", "Ctrl+O", true, false},
        {"mnu_LoadOriginalSol", "Load Original &Solution", "Ctrl+S", true, false},
        {"mnu_LoadSelfSol", "Load Sel&f-Edit Solution", "Ctrl+F", false, false},
        {"mnu_LoadOtherSol", "Load Ot&her Solution", "Ctrl+H", false, false},
        {"mnu_WorldRecord", "&World Records Online", "Ctrl+W", true, false},
        {"mnu_Exit", "E&xit", "Ctrl+X", true, false},
        {"mnu_Option", "&Options", "", true, false},
        {"mnu_Music", "Musi&c", "Ctrl+C", true, true},
        {"mnu_Sound", "Soun&d", "Ctrl+D", true, true},
        {"mnu_SelectMan", "&Select Character", "", true, false},
        {"mnu_Man(0)", "&Tibbo", "", true, true},
        {"mnu_Man(1)", "&Wenna", "", true, false},
        {"mnu_SelectBack", "Select &Background", "", true, false},
        {"mnu_Back(0)", "&Green", "", true, true},
        {"mnu_Back(1)", "&Blue", "", true, false},
        {"mnu_SelectScenery", "Select Scener&y", "", true, false},
        {"mnu_Scenery(0)", "&Orderly", "", true, true},
        {"mnu_Scenery(1)", "&Randomly", "", true, false},
        {"mnu_Scenery(2)", "Scenery&1", "", true, false},
        {"mnu_Scenery(8)", "Scenery&7", "", true, false},
        {"mnu_DisBanner", "Display Edit &Bar", "Ctrl+B", false, false},
        {"mnu_Help", "&Help", "", true, false},
        {"mnu_Contents", "Con&tents", "F1", true, false},
        {"mnu_Web", "&Orvanta Web Site", "Ctrl+M", true, false},
        {"mnu_Faq", "FA&Q Online", "Ctrl+Q", true, false},
        {"mnu_About", "&About Tovrik", "Ctrl+A", true, false},
    };
    // Entries are looked up by name, so this loop says nothing about their order; the list of
    // names below does that.
    for (const auto& r : rows) {
        const MenuItem& m = d.item(r.name);
        EXPECT_EQ(m.caption, r.caption) << r.name;
        EXPECT_EQ(m.shortcut, r.shortcut) << r.name;
        EXPECT_EQ(m.enabled, r.enabled) << r.name;
        EXPECT_EQ(m.checked, r.checked) << r.name;
    }
    EXPECT_FALSE(d.game.btn_Trace.visible);

    // The order of the tree, separators included.
    std::vector<std::string> names;
    for (const auto& e : buildMenuTree(d.game)) names.push_back(e.name);
    // The Game menu comes first in the flat list: twelve entries, its own title among them, and
    // five separators make 17.
    const std::vector<std::string> game(names.begin(), names.begin() + 17);
    EXPECT_EQ(game, (std::vector<std::string>{"mnu_Game", "mnu_NewGame", "mnu_ReplaySep", "mnu_Level", "mnu_UndoSep",
                                              "mnu_Undo", "mnu_LevelSep", "mnu_Edit", "mnu_LoadSelf", "mnu_LoadOther",
                                              "mnu_SolutionSep", "mnu_LoadOriginalSol", "mnu_LoadSelfSol",
                                              "mnu_LoadOtherSol", "mnu_WorldRecord", "mnu_ExitSep", "mnu_Exit"}));
    // The total catches an entry or separator gained or lost in the menus whose order is not
    // spelled out here.
    EXPECT_EQ(names.size(), 46u);
}

TEST(Menus, DisabledEntriesDoNothingAndNewRestarts) {
    Driver d;
    ASSERT_TRUE(d.start());
    EXPECT_FALSE(d.click("mnu_Undo"));
    // Two steps give New something to take back: the step count, the history, the Undo entry, the
    // man's place and the counter must all return to their starting state.
    d.keys("99");
    EXPECT_TRUE(d.game.mnu_Undo.enabled);
    EXPECT_TRUE(d.click("mnu_NewGame"));
    EXPECT_EQ(d.game.StepCount, 0);
    EXPECT_EQ(d.game.MoveHistory, "");
    EXPECT_FALSE(d.game.mnu_Undo.enabled);
    EXPECT_EQ(d.manBoardCol(), 3);
    EXPECT_EQ(d.game.Board(5, 4), Crate);
    EXPECT_EQ(d.counterDigits(d.game.pic_Step), "0000");
}

TEST(LevelSetUp, OriginFollowsTheClientSize) {
    struct Case { int w, h, col, row; };
    // The origin moves by whole cells: 700 by 500 is not yet enough for one, while 800 by 600
    // gives 2 and 2. A narrow window makes the column negative, -2 at 500, but a width of 577
    // still gives 0.
    for (const Case c : {Case{640, 442, 0, 0}, Case{640, 470, 0, 0}, Case{700, 500, 0, 0}, Case{800, 600, 2, 2},
                         Case{577, 442, 0, 0}, Case{500, 442, -2, 0}}) {
        Driver d;
        // The size must be set before start(), since the first level is placed during that call.
        d.fake.window.width = c.w;
        d.fake.window.height = c.h;
        ASSERT_TRUE(d.start());
        EXPECT_EQ(d.game.OriginCol, c.col) << c.w;
        EXPECT_EQ(d.game.OriginRow, c.row) << c.h;
        // The man's column includes the origin: his board column 3 becomes 5 at a width of 800 and
        // 1 at 500.
        EXPECT_EQ(d.game.ManCol, 3 + c.col);
    }
}

TEST(LevelSetUp, DrawsBackgroundCellsAndTheChosenMan) {
    Driver d;
    // A height that is no whole number of cells, so the bottom row is cut off and the background
    // has to fill a partial cell.
    d.fake.window.height = 470;
    ASSERT_TRUE(d.start());
    // Background over the whole client area, partial cells included: columns 0..20, rows 0..14.
    EXPECT_EQ(d.game.image.width, 640);
    EXPECT_EQ(d.game.image.height, 470);
    EXPECT_EQ(d.tileAt(0, 0), (TileId{SheetObj, 0, 0}));
    // The last pixel of the picture, in the cut-off bottom row, shows that the background reaches
    // the corner.
    EXPECT_EQ(decodeColour(d.game.image.pixel(639, 469)), (TileId{SheetObj, 0, 0}));
    EXPECT_EQ(d.tileAt(2, 3), (TileId{SheetObj, 1, 0}));
    EXPECT_EQ(d.tileAt(3, 4), (TileId{SheetObj, 6, 0}));
    EXPECT_EQ(d.tileAt(5, 4), (TileId{SheetObj, 4, 0}));
    EXPECT_EQ(d.tileAt(7, 4), (TileId{SheetObj, 3, 0}));
    EXPECT_EQ(d.game.Board(3, 4), Floor) << "the man is not stored in the board";
    EXPECT_EQ(d.game.GoalCount, 1);

    d.game.CharacterIndex = 1;
    d.game.BackgroundIndex = 1;
    d.game.SceneryIndex = 3;
    // The three choices are set directly in the game, and the new game redraws with them. The
    // man's tile goes from 6, 0 to 7, 3: the first number follows the character, the second the
    // scenery. The background tile follows its own index, and the cell at 2, 3 follows the
    // scenery.
    ASSERT_TRUE(d.click("mnu_NewGame"));
    EXPECT_EQ(d.tileAt(3, 4), (TileId{SheetObj, 7, 3}));
    EXPECT_EQ(d.tileAt(0, 0), (TileId{SheetObj, 0, 1}));
    EXPECT_EQ(d.tileAt(2, 3), (TileId{SheetObj, 1, 3}));
}

}  // namespace

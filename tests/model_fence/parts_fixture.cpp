// Read by parts_check.cmake, never compiled: every line marked "caught" goes
// round the parts a handler binds, and handler_parts must name each of them;
// the lines not marked are the forms the convention allows.
void mnu_Sample_Click(GameState& game) {
    PlayState& play = game;
    const MenuState& menus = game;
    game.ports.window->refresh();
    const auto roll = game.random();
    StepMan(game, 1, 0);
    warn(game, "the game. texts and // comments are not code: game.Board");
    auto later = [&game] { mnu_NewGame_Click(game); };
    auto again = [&game, roll] { Form_KeyDown(game, 39, roll); };
    game.Board(1, 2) = 3;  // caught
    auto& whole = game; whole.StepCount = 0;  // caught
    const auto& seen = game;  // caught
    auto* held = &game;  // caught
    GameState& other = game;  // caught
    GameState* pointer = nullptr;  // caught
    static_cast<GameState&>(game).GoalCount = 1;  // caught
    std::ref(game).get().LevelNumber = 2;  // caught
    decltype(game) copy = game;  // caught
    using Whole = GameState;  // caught
    play.Board = play.LevelLayout; game->ManCol = 0;  // caught
    auto sneak = [](auto& w) { w.ManRow = 1; };  // caught
    holder.game.MoveHistory.clear();  // caught
}
void (*handler)(GameState&) = nullptr;
template <class T>  // caught
void touch(T& t) { t.StepCount = 1; }
/* a block comment with game.Board
   over two lines: game.StepCount */

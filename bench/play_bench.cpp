// What a key, a goal tick and a level cost in the game's own code, and a key
// with its repaint in the real window (offscreen). Build and run:
//   cmake --build build --target tovrik_play_bench && build/bench/tovrik_play_bench
// The figures to hold: a key with its repaint well under 60 us; none of them
// growing with a long move history or a level file of a thousand levels.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "core/level_setup.h"
#include "core/moving.h"
#include "tests/qt/private_folders.h"
#include "tests/qt/qt_fixture.h"
#include "tests/support/driver.h"
#include "core/animations.h"

namespace {

using tovrik::testing::Driver;
using tovrik::testing::record;

// A room where the man walks up and down without ever pushing, with a crate
// still to bring home; with `goals`, that many crates stand on goals and shimmer.
std::string room(int goals) {
    std::vector<std::string> rows = {"############", "#@         #", "#    $  .  #", "#          #", "############"};
    for (int i = 0; i < goals; ++i) rows[3][static_cast<std::size_t>(1 + i)] = '*';
    std::vector<const char*> p;
    for (const auto& r : rows) p.push_back(r.c_str());
    return record({p[0], p[1], p[2], p[3], p[4]}, 3, 4);
}

void KeyHandler(benchmark::State& state) {
    Driver d({room(0)});
    d.start();
    // A long history first: a step must cost the same after thousands.
    for (int i = 0; i < state.range(0); ++i) d.key(i % 2 ? 38 : 40);
    int i = 0;
    for (auto _ : state) d.key(i++ % 2 ? 38 : 40);
}
BENCHMARK(KeyHandler)->Arg(0)->Arg(30000);

void GoalTick(benchmark::State& state) {
    Driver d({room(static_cast<int>(state.range(0)))});
    d.start();
    for (auto _ : state) tovrik::tmr_Goal_Timer(d.game);
}
BENCHMARK(GoalTick)->Arg(0)->Arg(10);

void StartLevelOfMany(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Driver d(std::vector<std::string>(count, room(3)));
    d.start();
    d.game.LevelNumber = static_cast<std::int16_t>(count);
    for (auto _ : state) tovrik::StartOriginalLevel(d.game);
}
BENCHMARK(StartLevelOfMany)->Arg(1)->Arg(1000);

// The real window: the key goes through Qt to the handler, and the paint
// that follows is flushed to the offscreen screen.
void KeyWithRepaint(benchmark::State& state) {
    tovrik::testing::QtGame g(room(static_cast<int>(state.range(0))));
    if (!g.start()) {
        state.SkipWithError("the window did not start");
        return;
    }
    QWidget* board = g.window->boardView();
    int i = 0;
    for (auto _ : state) {
        const int key = i++ % 2 ? Qt::Key_Up : Qt::Key_Down;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(board, &press);
        QApplication::processEvents();
    }
}
BENCHMARK(KeyWithRepaint)->Arg(0)->Arg(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    tovrik::testing::usePrivateFolders(home);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// One headless play frame of the rules on a busy stage: four enemies walking,
// an island filling most of the grid, a cut-off region sinking, a crack
// group to label, and the player walking so that the step test runs in
// every frame.
#include <benchmark/benchmark.h>


#include "frames.h"
#include "island.h"
#include "random.h"
#include "state.h"

namespace {

const Island busyStage = {
    "~~~~~~~~~~~~~~~~~~~~",
    "~77777777~.........~",
    "~77777777~...E.....~",
    "~77777777~.....#...~",
    "~77777777~.........~",
    "~++++++++o.........~",
    "~..................~",
    "~...#....E.....O...~",
    "~..................~",
    "~.....X............~",
    "~..................~",
    "~.........#........~",
    "~...E..............~",
    "~..........O.......~",
    "~..................~",
    "~......#......E....~",
    "~..................~",
    "~.P#...............~",
    "~..................~",
    "~~~~~~~~~~~~~~~~~~~~",
};

// Frames before the island is laid anew, so that the region is always
// sinking (it turns to water in its 44th frame).
const int FRAMES_PER_ISLAND = 40;

void startBusyStage()
{
    beginPlay(busyStage);
    holdKey('w');
}

void BM_PlayFrame(benchmark::State &state)
{
    randomSeed(1);
    startBusyStage();
    int frame = 0;
    for (auto _ : state) {
        if (++frame == FRAMES_PER_ISLAND) {
            state.PauseTiming();
            startBusyStage();
            frame = 0;
            state.ResumeTiming();
        }
        runFrame();
    }
    releaseKey('w');
}
BENCHMARK(BM_PlayFrame);

} // namespace

// The game's pace through the real binary: a run played back at its normal
// pace lasts the time its frames and its speed make, one frame every
// fpsSpeed + 1000/79 - 1 milliseconds, in a large window and in a small
// one that software GL draws several times faster, with two busy processes
// beside the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "child.h"
#include "files.h"
#include "island.h"
#include "paced_run.h"
#include "xdrive.h"

namespace fs = std::filesystem;

namespace {

const std::string DATA = std::string(PROJECT_SOURCE_DIR_PATH) + "/data";

// A process that keeps a core busy while it lives.
class BusyProcess {
public:
    BusyProcess() : child_([] { execl("/bin/sh", "sh", "-c", "while :; do :; done", (char *)nullptr); }) {}

private:
    Child child_;
};

double frameMilliseconds(int speed)
{
    return (16 - 5 * speed) + 1000.0 / 79 - 1;
}

struct PaceCase {
    const char *what;
    int speed, time, still;
    Island island; // stage 1's own maps when empty
};

// Stage 1 stands still until its 30-second timer runs out; at speed 1 the
// plum stands a while, then runs into the sea three cells ahead.
const PaceCase CASES[] = {
    {"speed 3, standing until the timer runs out", 3, 30, -1, {}},
    {"speed 1, standing, then running into the sea", 1, 30, 900,
     {"~~~~~~~~~~", "~.......E~", "~........~", "~........~", "~P..~....~", "~......O.~", "~~~~~~~~~~"}},
};

const char *const WINDOWS[] = {"880x660+0+0", "96x72+0+0"};

} // namespace

TEST(Pace, AReplayLastsItsFramesAtItsSpeedWhateverTheWindowAndTheLoad)
{
#ifdef TREMORANT_SANITIZED
    // Two minutes of the clock: timed in the plain build; the pace's code
    // runs under the sanitizers in every other test of the real game.
    GTEST_SKIP() << "the pace is timed in the plain build";
#endif
    Desktop screen;
    if (!screen.display())
        GTEST_SKIP() << "no X display";
    for (const PaceCase &c : CASES) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::copy(DATA, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (!c.island.empty())
            writeStageMaps(dir.path(), 1, c.island);
        const std::string run = recordPacedRun(c.speed, c.time, c.still);
        ASSERT_NE(run, "") << "the stage was not decided";
        const int frames = pacedRunFrames(run);
        const std::string file = dir.path() + "/run.replay";
        writeText(file, run);
        const double expected = frames * frameMilliseconds(c.speed) / 1000;

        for (const char *window : WINDOWS) {
            SCOPED_TRACE(window);
            BusyProcess busy[2];
            Game game(GAME_BINARY, dir.path(), dir.path() + "/replay.err", {"--replay", file, "-geometry", window});
            ASSERT_TRUE(game.waitForOutput("MAPA SUPERIOR..................OK", 60)) << game.output();
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(game.waitForExit(3 * expected + 60), 0) << readText(dir.path() + "/replay.err");
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            printf("pace: %d frames at speed %d in %s: %.2f s, %.2f s expected\n", frames, c.speed, window, seconds,
                   expected);
            EXPECT_NEAR(seconds, expected, 0.05 * expected);
        }
    }
}

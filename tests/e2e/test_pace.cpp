// The game's pace through the real binary: a run played back at its normal
// pace lasts the time its frames and its speed make, one frame every
// fpsSpeed + 1000/79 - 1 milliseconds, in a large window and in a small
// one that software GL draws several times faster, the two at once with two
// busy processes beside them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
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

// Side by side: a window that another covers whole is not drawn, and its
// game does not run.
const char *const WINDOWS[] = {"880x660+0+0", "96x72+900+0"};

// A replay played in a window of its own: its time runs from the first
// frame of the stage (the console's last map line) to the game's end.
struct PacedGame {
    using Clock = std::chrono::steady_clock;
    const char *window;
    std::string errors;
    Game game;
    Clock::time_point start{}, end{};
    int status = -1;

    PacedGame(const char *w, const std::string &dir, const std::string &file)
        : window(w), errors(dir + "/replay-" + w + ".err"),
          game(GAME_BINARY, dir, errors, {"--replay", file, "-geometry", w})
    {
    }
    bool started() const { return start != Clock::time_point{}; }
    double seconds() const { return std::chrono::duration<double>(end - start).count(); }
    // Notes what came since the last look; true once the game has ended.
    bool step()
    {
        if (status >= 0)
            return true;
        if (!started() && game.output().find("MAPA SUPERIOR..................OK") != std::string::npos)
            start = Clock::now();
        status = game.waitForExit(0);
        if (status >= 0)
            end = Clock::now();
        return status >= 0;
    }
};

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

        // Both windows play at once beside the two busy processes, each
        // timed from its own first frame to its own end.
        BusyProcess busy[2];
        std::vector<std::unique_ptr<PacedGame>> games;
        for (const char *window : WINDOWS)
            games.push_back(std::make_unique<PacedGame>(window, dir.path(), file));
        ASSERT_TRUE(waitFor([&] {
            bool allEnded = true;
            for (auto &g : games)
                allEnded = g->step() && allEnded;
            return allEnded;
        }, 3 * expected + 120)) << "a replay did not end";
        for (auto &g : games) {
            SCOPED_TRACE(g->window);
            ASSERT_TRUE(g->started()) << g->game.output();
            ASSERT_EQ(g->status, 0) << readText(g->errors);
            printf("pace: %d frames at speed %d in %s: %.2f s, %.2f s expected\n", frames, c.speed, g->window,
                   g->seconds(), expected);
            EXPECT_NEAR(g->seconds(), expected, 0.05 * expected);
        }
    }
}

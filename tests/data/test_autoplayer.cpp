// Every stage can be won: a player that sees only the screen and presses
// only the game's keys wins each of the nine stages in the 60-second
// setting, with the real rules, for most seeds of the random generator.
#include <gtest/gtest.h>

#include <iostream>
#include <unistd.h>

#include "autoplayer.h"
#include "frames.h"
#include "random.h"
#include "reset.h"
#include "stage.h"
#include "state.h"

namespace {

const int SEEDS = 20;

bool playStage(int stage, unsigned seed)
{
    resetToProgramStart();
    gameStage = stage;
    gameTime = 60;
    gameTime1 = 6;
    gameTime2 = 0;
    onMenu = false;
    stageInit();
    randomSeed(seed);
    // The timer ends the stage after 60 x 79 frames; a few more to see the outcome.
    return autoplay(60 * FRAMES_PER_SECOND + 10, {holdKey, releaseKey, runFrame});
}

TEST(Autoplayer, WinsEveryStageForMostSeeds)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(PROJECT_SOURCE_DIR_PATH "/data"), 0);
    std::ostringstream report;
    for (int stage = 1; stage <= 9; stage++) {
        int wins = 0;
        for (unsigned seed = 1; seed <= SEEDS; seed++)
            wins += playStage(stage, seed);
        report << "stage " << stage << ": won " << wins << " of " << SEEDS << "\n";
        EXPECT_GT(wins, SEEDS / 2) << "stage " << stage;
    }
    ASSERT_EQ(chdir(previous), 0);
    std::cout << "\n" << report.str();
}

} // namespace

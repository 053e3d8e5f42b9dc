// The road of one event, end to end on the headless frames: a step onto a
// hole mark, the space key, the crack across the island, the smaller part
// sinking with an enemy on it, the enemy removed, the stage won and, after
// the countdown, the next stage.
#include <gtest/gtest.h>

#include "frames.h"
#include "island.h"
#include "random.h"
#include "state.h"

namespace {

// The player starts beside the hole mark, facing it (+Z). Fired from the hole
// along +Z, the crack cuts rows 5 and 6 (14 cells, with the enemy) off the
// 25 cells below.
const Island stageOne = {
    "~~~~~~~~~~~",
    "~~...E...~~",
    "~~.......~~",
    "~PO......~~",
    "~........~~",
    "~........~~",
    "~........~~",
    "~~~~~~~~~~~",
};

const Island stageTwo = {
    "~~~~~~",
    "~.E.E~",
    "~P...~",
    "~~~~~~",
};

TEST(Road, ACrackSinksTheEnemyAndTheNextStageBegins)
{
    TempDir dir;
    writeStageMaps(dir.path(), 1, stageOne);
    writeStageMaps(dir.path(), 2, stageTwo);
    randomSeed(11);
    beginStage(1);
    ASSERT_EQ(enemiesAlive, 1);

    // Walk onto the hole mark: it is found by the step after the one that
    // entered its cell. Forty steps of 0.05 from z = 4 end a hair past the
    // border z = 6 in single precision.
    holdKey('w');
    int walked = runFramesUntil([] { return onHole; }, 100);
    EXPECT_EQ(walked, 41);
    releaseKey('w');
    EXPECT_EQ(playerGrid[0], 4);
    EXPECT_EQ(playerGrid[1], 2);
    EXPECT_EQ(face, 2);

    // Space: in the same frame the crack runs, the cut-off part is marked,
    // and the enemy on it is found on sinking ground.
    holdKey(' ');
    runFrame();
    releaseKey(' ');
    EXPECT_EQ(groundText(8, 11), Island({
                                     "~~~~~~~~~~~",
                                     "~~7777777~~",
                                     "~~7777777~~",
                                     "~.o++++++~~",
                                     "~........~~",
                                     "~........~~",
                                     "~........~~",
                                     "~~~~~~~~~~~",
                                 }));
    EXPECT_FLOAT_EQ(heightGrid[6][5], -0.4f);
    EXPECT_TRUE(fellWaterEnemy[0]);
    EXPECT_EQ(enemiesAlive, 1);

    // The enemy is removed 35 frames after it was found.
    EXPECT_EQ(runFramesUntil([] { return enemiesAlive == 0; }, 100), 35);
    EXPECT_FALSE(wonStage);
    EXPECT_FALSE(fellWater);
    int tick = m;

    // The next frame's outcome test decides the stage and starts the countdown.
    runFrame();
    EXPECT_TRUE(wonStage);
    EXPECT_TRUE(countingDown);

    // 44 frames after it was marked the region is sea, the enemy's start mark gone with it.
    runFrames(8);
    EXPECT_EQ(groundText(8, 11)[1], "~~~~~~~~~~~");
    EXPECT_EQ(groundText(8, 11)[2], "~~~~~~~~~~~");
    EXPECT_EQ(upperGrid[6][5], OBJECT_EMPTY);
    EXPECT_EQ(groundText(8, 11)[3], "~.o++++++~~"); // held by the grass below

    // The countdown lasts three seconds of 79 frames less what the timer had
    // counted of the running second; then stage 2 starts from its files.
    int countdown = 1 + 8 + runFramesUntil([] { return gameStage == 2; }, 300);
    EXPECT_EQ(countdown, 3 * 79 - tick);
    EXPECT_FALSE(onMenu);
    EXPECT_FALSE(countingDown);
    EXPECT_FALSE(wonStage);
    EXPECT_EQ(enemiesAlive, 2);
    EXPECT_EQ(groundText(4, 6), Island({"~~~~~~", "~....~", "~....~", "~~~~~~"}));
    EXPECT_FLOAT_EQ(posX, 4);
    EXPECT_FLOAT_EQ(posZ, 4);
}

} // namespace

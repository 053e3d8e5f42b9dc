// The stage lifecycle: stage start and reset, the timer of 79 frames a
// second, the end-of-stage countdown and where it leads.
#include <gtest/gtest.h>

#include <string>

#include "frames.h"
#include "island.h"
#include "reset.h"
#include "stage.h"
#include "state.h"

namespace {

// The enemy is walled in by boxes and the player stands far from it:
// nobody moves, nobody falls, only the clock can decide this stage.
const Island quietIsland = {
    "~~~~~~~~~",
    "~...#...~",
    "~P.#E#..~",
    "~...#...~",
    "~~~~~~~~~",
};

// With no 'E' on it this island counts as won once a single frame has run, which gives the tests a
// win without any play.
const Island emptyIsland = {
    "~~~~~",
    "~.P.~",
    "~~~~~",
};

// The game keeps its state in globals that outlive a test, so every test here first puts them back
// to their values at program start. A test that loops over cases gets this once only, before its
// first case.
class Stage : public ::testing::Test {
protected:
    void SetUp() override { resetToProgramStart(); }
};

// Plays frames until the game leaves the stage that is running (back to the
// menu or on to another stage); returns how many.
int framesUntilStageEnds()
{
    // A win changes gameStage itself, so the number is kept here to notice the move to another
    // stage; a return to the menu shows in onMenu.
    int stage = gameStage;
    int frames = 0;
    // The cap makes a stage that never ends fail a check instead of hanging the run. It is far
    // above the longest quiet stage, 2370 frames of play and 237 of countdown. The result is 0 if
    // the menu is already up.
    while (!onMenu && gameStage == stage && frames < 10000) {
        runFrame();
        frames++;
    }
    return frames;
}

} // namespace

TEST_F(Stage, ThirtySecondsAreLostAfterExactly2370Frames)
{
    startIsland(quietIsland);
    onMenu = false;
    runFrame();
    EXPECT_EQ(timer1, 3);
    EXPECT_EQ(timer2, 0);
    // One frame has run, so 2368 more make 2369, one short of 30 x 79. The clock must still show
    // 1, and the next frame alone brings the 0 that sets fellWater.
    runFrames(2368);
    EXPECT_FALSE(fellWater);
    EXPECT_EQ(timer, 1);
    runFrame();
    EXPECT_TRUE(fellWater);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(timer1, 0);
    EXPECT_EQ(timer2, 0);
}

TEST_F(Stage, CountdownLasts237FramesLessWhatTheTimerHadCounted)
{
    for (int v : {0, 1, 40, 78}) {
        resetToProgramStart();
        startIsland(quietIsland);
        onMenu = false;
        runFrames(100); // timer digits 2 and 9 by now
        // The timer and the countdown count their frames in the same m, so what is left in it
        // shortens the first of the three countdown seconds: 3 x 79 = 237 frames from 0, but 159
        // from 78.
        m = v;
        fellWater = true;
        int frames = framesUntilStageEnds();
        EXPECT_EQ(frames, 237 - v) << "m left at " << v;
        EXPECT_TRUE(onMenu);
        EXPECT_EQ(countDown, 0);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(timer1 * 10 + timer2, 29) << "timer digits frozen during the countdown";
    }
}

TEST_F(Stage, CountdownFreezesThePlayKeysButNotTheCameraDistance)
{
    startIsland(quietIsland);
    onMenu = false;
    fellWater = true;
    // Every play key is down before the frame, so a flag found false afterwards was cleared by the
    // frame itself. z and running are set too, to show that the clearing stops short of them.
    upPressed = downPressed = leftPressed = rightPressed = spacePressed = vPressed = true;
    leftFlag = rightFlag = spaceFlag = vFlag = true;
    zPressed = true;
    running = true;
    runFrame();
    EXPECT_TRUE(countingDown);
    EXPECT_FALSE(upPressed || downPressed || leftPressed || rightPressed || spacePressed || vPressed);
    EXPECT_EQ(camMode, 0) << "v did not act";
    EXPECT_EQ(queueRoty, 0.0f) << "no turn was queued";
    EXPECT_TRUE(zPressed);
    EXPECT_TRUE(running);
    EXPECT_LT(cam1arm, 8.0f);
}

TEST_F(Stage, WonStageLeadsToTheNextStage)
{
    TempDir dir;
    writeStageMaps(dir.path(), 4, emptyIsland);
    // The win loads stage 5, so its maps must exist by then. Its one enemy tells it apart from the
    // empty stage 4.
    writeStageMaps(dir.path(), 5, quietIsland);
    gameStage = 4;
    stageInit();
    onMenu = false;
    runFrame();
    EXPECT_TRUE(wonStage) << "a stage without enemies is won in its first frame";
    EXPECT_TRUE(countingDown);
    // The frame already run was the first of the countdown, so it is added back to reach 3 x 79.
    EXPECT_EQ(framesUntilStageEnds() + 1, 237);
    EXPECT_FALSE(onMenu);
    EXPECT_EQ(gameStage, 5);
    EXPECT_EQ(enemiesAlive, 1);
    EXPECT_FALSE(countingDown);
    EXPECT_EQ(countDown, 3);
    EXPECT_EQ(m, 0);
}

TEST_F(Stage, WinningStageNineOrLosingReturnsToTheMenuOnTheSameStage)
{
    TempDir dir;
    struct Case {
        int stage;
        bool lose;
    } cases[] = {{9, false}, {3, true}, {9, true}};
    for (const Case &c : cases) {
        writeStageMaps(dir.path(), c.stage, c.lose ? quietIsland : emptyIsland);
        gameStage = c.stage;
        onMenu = false;
        stageInit();
        // stageInit clears fellWater, so the loss can only be set after it.
        if (c.lose)
            fellWater = true;
        framesUntilStageEnds();
        EXPECT_TRUE(onMenu) << "stage " << c.stage;
        EXPECT_EQ(gameStage, c.stage);
    }
}

TEST_F(Stage, LossInTheFrameOfTheLastEnemyLosesTheStage)
{
    TempDir dir;
    writeStageMaps(dir.path(), 2, quietIsland);
    // Stage 3 is there to be loaded, so staying on stage 2 shows that the loss was counted and not
    // that the next stage was missing.
    writeStageMaps(dir.path(), 3, quietIsland);
    gameStage = 2;
    stageInit();
    onMenu = false;
    fellWater = true;
    // Together with fellWater this puts the conditions for a loss and for a win into one frame;
    // the loss must take precedence.
    enemiesAlive = 0;
    enemyAlive[0] = 0;
    runFrame();
    EXPECT_FALSE(wonStage);
    framesUntilStageEnds();
    EXPECT_TRUE(onMenu);
    EXPECT_EQ(gameStage, 2);
}

TEST_F(Stage, FrameSleepFollowsTheSpeedOfTheLastStageStarted)
{
    EXPECT_EQ(fpsSpeed, 5) << "before the first stage";
    // Entry 0 is filler, so that the speeds 1 to 3 can index the table directly.
    const int sleeps[] = {0, 11, 6, 1};
    for (int speed = 1; speed <= 3; speed++) {
        gameSpeed = speed;
        startIsland(quietIsland);
        EXPECT_EQ(fpsSpeed, sleeps[speed]);
    }
}

TEST_F(Stage, StageStartResetsThePerStageStateOnly)
{
    // Scribble over everything a stage start writes and what it must keep.
    for (int r = 0; r < GRID_SIZE; r++)
        for (int c = 0; c < GRID_SIZE; c++) {
            lowerGrid[r][c] = 9;
            upperGrid[r][c] = 3;
            heightGrid[r][c] = -1.0f;
            speedGrid[r][c] = 0.5f;
            floodGrid[r][c] = 7;
        }
    // Fields that are later checked as a sum get positive values only, so one left uncleared
    // cannot cancel out: a forgotten 3 gives 3, not 0.
    for (int e = 0; e < ENEMY_SLOTS; e++) {
        posXenemy[e] = posZenemy[e] = 9.0f;
        posYenemy[e] = -2.0f;
        movesEnemy[e] = enemySide[e] = enemyAiFlag[e] = enemyAlive[e] = 3;
        rotYenemy[e] = queueRotYenemy[e] = speedXenemy[e] = speedYenemy[e] = speedZenemy[e] = 5.0f;
        fellWaterEnemy[e] = true;
        enemyGrid[e][0] = enemyGrid[e][1] = 4;
    }
    playerGrid[0] = playerGrid[1] = 6;
    collisionX = collisionZ = 3.0f;
    collisionAux = collision = onHole = fellWater = countingDown = wonStage = true;
    enemiesAlive = 4;
    countDown = 1;
    roty = queueRoty = rotx = speedX = speedY = speedZ = posX = posY = posZ = 7.0f;
    headPosAux = heightLimit = posYOffset = nextX = nextZ = facing = 7.0f;
    face = 3;
    camMode = 2;
    cam1arm = 12.0f;
    m = 33;
    timer1 = 1;
    timer2 = 2;
    upFlag = true;

    cleanTheHouse();

    for (int r = 0; r < GRID_SIZE; r++)
        for (int c = 0; c < GRID_SIZE; c++) {
            // ASSERT stops at the first wrong cell, where EXPECT could report every cell of the
            // grid.
            ASSERT_EQ(lowerGrid[r][c], 0);
            ASSERT_EQ(upperGrid[r][c], 0);
            ASSERT_EQ(heightGrid[r][c], 0.0f);
            ASSERT_EQ(speedGrid[r][c], 0.0f);
            ASSERT_EQ(floodGrid[r][c], 7) << "flood scratch is left alone";
        }
    for (int e = 0; e < ENEMY_SLOTS; e++) {
        EXPECT_EQ(posXenemy[e], 0.0f);
        EXPECT_EQ(posYenemy[e], 1.02f);
        EXPECT_EQ(posZenemy[e], 0.0f);
        EXPECT_EQ(movesEnemy[e] + enemySide[e] + enemyAiFlag[e] + enemyAlive[e], 0);
        EXPECT_EQ(rotYenemy[e] + queueRotYenemy[e] + speedXenemy[e] + speedYenemy[e] + speedZenemy[e], 0.0f);
        EXPECT_FALSE(fellWaterEnemy[e]);
        EXPECT_EQ(enemyGrid[e][0] + enemyGrid[e][1], 0);
    }
    EXPECT_EQ(playerGrid[0] + playerGrid[1], 0);
    EXPECT_EQ(collisionX + collisionZ, 0.0f);
    EXPECT_FALSE(collisionAux || collision || onHole || fellWater || countingDown || wonStage);
    EXPECT_EQ(enemiesAlive, 0);
    EXPECT_EQ(countDown, 3);
    EXPECT_EQ(roty, 180.0f);
    EXPECT_EQ(rotx, 90.0f);
    EXPECT_EQ(queueRoty + speedX + speedY + speedZ + posX + posZ + headPosAux + nextX + nextZ + facing, 0.0f);
    EXPECT_EQ(posY, 1.02f);
    EXPECT_EQ(posYOffset, 1.02f);
    EXPECT_EQ(heightLimit, -5.0f);
    EXPECT_EQ(face, 0);
    // Kept across stages.
    EXPECT_EQ(camMode, 2);
    EXPECT_EQ(cam1arm, 12.0f);
    EXPECT_EQ(m, 33);
    EXPECT_EQ(timer1 * 10 + timer2, 12);
    EXPECT_TRUE(upFlag);
}

TEST_F(Stage, RestartAfterALossStartsTheStageAfresh)
{
    TempDir dir;
    writeStageMaps(dir.path(), 1, quietIsland);
    stageInit();
    onMenu = false;
    camMode = 1;
    // 500 frames are 6 x 79 + 26, so the clock has left 30 well behind and the 30 checked below
    // must come from the restart.
    runFrames(500);
    fellWater = true;
    framesUntilStageEnds();
    ASSERT_TRUE(onMenu);
    stageInit();
    EXPECT_FALSE(fellWater);
    EXPECT_EQ(timer, 30);
    EXPECT_EQ(countDown, 3);
    // posX follows the row and posZ the column, 4 units to a cell: the 'P' of quietIsland is in
    // row 2, column 1.
    EXPECT_EQ(posX, 4.0f * 2);
    EXPECT_EQ(posZ, 4.0f * 1);
    EXPECT_EQ(camMode, 1);
}

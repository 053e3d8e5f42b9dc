// The player's walk, turns, step test and fall.
#include <gtest/gtest.h>

#include "frames.h"
#include "island.h"
#include "player.h"
#include "state.h"

namespace {

// The enemy in the top-left pocket is boxed in and never moves; it keeps the
// stage from being won, which would freeze the player's keys.
const Island field = {
    "~~~~~~~~~~~~",
    "~E#.........",
    "~~..........",
    "~...........",
    "~...........",
    "~...P.......",
    "~...........",
    "~...........",
    "~~~~~~~~~~~~",
};
const float startX = 4 * 3, startZ = 4 * 4;

struct WalkCase {
    const char *keys;
    float dx, dz;
};

TEST(PlayerWalk, StepsAlongTheHeadingPerFrame)
{
    // Ten frames from the start heading of 180 degrees, which faces +Z.
    const WalkCase cases[] = {
        {"w", 0, 0.5f},
        {"wr", 0, 1.0f},
        {"s", 0, -0.5f},
        {"sr", 0, -1.0f},
        {"ws", 0, 0.5f}, // both held: forward
        {"", 0, 0},
    };
    for (const WalkCase &c : cases) {
        SCOPED_TRACE(c.keys);
        beginPlay(field);
        for (const char *key = c.keys; *key; key++)
            holdKey(*key);
        runFrames(10);
        EXPECT_NEAR(posX - startX, c.dx, 1e-4);
        EXPECT_NEAR(posZ - startZ, c.dz, 1e-4);
        EXPECT_FALSE(fellWater);
    }
}

TEST(PlayerWalk, QuarterTurnsTakeNineFramesAndOnePressTurnsOnce)
{
    beginPlay(field);
    runFrame(); // the turn key is seen released once
    holdKey('d');
    runFrames(9);
    EXPECT_FLOAT_EQ(roty, 270);
    EXPECT_FLOAT_EQ(queueRoty, 0);
    runFrames(20); // still held: no second turn
    EXPECT_FLOAT_EQ(roty, 270);
    releaseKey('d');
    holdKeyFor('w', 10);
    EXPECT_NEAR(posX - startX, -0.5f, 1e-4);
    EXPECT_NEAR(posZ - startZ, 0, 1e-4);

    // Two quick presses of the left key add up to a half turn, carried out
    // over eighteen frames; the key must be seen released in between.
    holdKeyFor('a', 1);
    runFrame();
    holdKeyFor('a', 1);
    runFrames(14);
    EXPECT_FLOAT_EQ(roty, 100);
    runFrame();
    EXPECT_FLOAT_EQ(roty, 90);
    EXPECT_FLOAT_EQ(queueRoty, 0);
}

TEST(PlayerWalk, WalkingPhaseSettlesWhenTheKeysAreReleased)
{
    beginPlay(field);
    headPosAux = 100;
    updatePosition();
    EXPECT_NEAR(headPosAux, 4.8889f, 1e-3);
    updatePosition();
    EXPECT_NEAR(headPosAux, 0.8346f, 1e-3);
    updatePosition();
    EXPECT_EQ(headPosAux, 0);
}

// One step of 0.05 along +Z from just short of the border z = 6 between
// cell [1][1] and cell [1][2], whose content varies.
struct StepCase {
    char next;
    bool taken;
    bool lost;
};

TEST(PlayerStep, TheCellAheadDecidesTheStep)
{
    const StepCase cases[] = {
        {'.', true, false}, {'#', false, false}, {'~', true, true}, {'7', true, true},
        {'8', true, true},  {'9', true, true},   {'O', true, false}, {'E', true, false},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.next);
        std::string row = "~.";
        row += c.next;
        row += "....";
        beginPlay({"~~~~~~~", row, "~~~~~~~"});
        posX = 4;
        posZ = 5.97f;
        roty = 180;
        upPressed = true;
        updatePosition();
        EXPECT_EQ(collision, !c.taken);
        EXPECT_FLOAT_EQ(posZ, c.taken ? 6.02f : 5.97f);
        EXPECT_FLOAT_EQ(headPosAux, 8.5f); // the phase advances even when the step is dropped
        EXPECT_EQ(fellWater, c.lost);
        EXPECT_EQ(playerGrid[0], 1);
        EXPECT_EQ(playerGrid[1], 1);
        EXPECT_FALSE(onHole); // the hole mark is found from the position before the step
        // The fall begins in the frame after the step.
        EXPECT_FLOAT_EQ(posY, 1.02f);
        upPressed = false;
        updatePosition();
        EXPECT_FLOAT_EQ(posY, c.lost ? 1.01f : 1.02f);
    }
}

TEST(PlayerStep, BordersAndTheOpenSeaLieInNoCell)
{
    beginPlay({"~~~~", "~.~O", "~~~~"});
    roty = 180;
    upPressed = true;

    // A step that ends exactly on the border of a water cell finds no cell.
    posX = 4;
    posZ = 6.0f - 0.05f;
    ASSERT_EQ(posZ + 0.05f, 6.0f);
    playerGrid[0] = 7;
    playerGrid[1] = 7;
    updatePosition();
    EXPECT_EQ(posZ, 6.0f);
    EXPECT_FALSE(fellWater);
    EXPECT_EQ(playerGrid[0], 1); // still found from the position before the step
    EXPECT_EQ(playerGrid[1], 1);

    // Standing on the border: no cell, so playerGrid keeps its value.
    playerGrid[0] = 7;
    updatePosition();
    EXPECT_EQ(playerGrid[0], 7);
    EXPECT_TRUE(fellWater); // the step itself went into the water

    // Beyond the island's edge nothing is found: no fall, no block, no hole.
    beginPlay({"O.."});
    upPressed = true;
    roty = 0; // toward -Z, off the grid
    posX = 0.5f;
    posZ = -2.1f;
    playerGrid[0] = 5;
    updatePosition();
    EXPECT_FLOAT_EQ(posZ, -2.15f);
    EXPECT_FALSE(fellWater);
    EXPECT_FALSE(collision);
    EXPECT_FALSE(onHole);
    EXPECT_EQ(playerGrid[0], 5);
}

// The contact test counts only living enemies; a falling enemy is still alive.
struct ContactCase {
    const char *name;
    int alive;
    bool falling;
    float distance;
    bool walks;
    bool lost;
};

TEST(PlayerContact, OnlyLivingEnemiesNearerThanOnePointEightCatchThePlayer)
{
    const ContactCase cases[] = {
        {"standing, near", 1, false, 1.7f, true, true},
        {"standing, just out of reach", 1, false, 1.85f, true, false},
        {"falling, near", 1, true, 1.0f, true, true},
        {"drowned where the player walks", 0, true, 0.5f, true, false},
        {"near a player who stands still", 1, false, 0.5f, false, false},
    };
    for (const ContactCase &c : cases) {
        SCOPED_TRACE(c.name);
        beginPlay({"......", "......", "......"});
        posX = 4;
        posZ = 8;
        enemyAlive[2] = c.alive;
        fellWaterEnemy[2] = c.falling;
        posXenemy[2] = posX + c.distance * 0.6f;
        posZenemy[2] = posZ - c.distance * 0.8f;
        upPressed = c.walks;
        updatePosition();
        EXPECT_EQ(fellWater, c.lost);
    }
}

TEST(PlayerContact, EmptySlotsAtTheOriginAreNoEnemies)
{
    // Slots that no enemy filled rest at the centre of cell [0][0].
    beginPlay({"....", "....", "...."});
    ASSERT_EQ(enemiesAlive, 0);
    posX = 0.6f;
    posZ = 0.4f;
    upPressed = true;
    updatePosition();
    EXPECT_FALSE(fellWater);
    EXPECT_FLOAT_EQ(posZ, 0.4f + 0.05f);
}

TEST(PlayerFall, ALostPlayerSinksFasterAndRestsAtTheLimit)
{
    beginPlay(field);
    fellWater = true;
    const float heights[] = {1.02f, 1.01f, 0.99f, 0.96f, 0.92f};
    for (float h : heights) {
        runFrame();
        EXPECT_NEAR(posY, h, 1e-5);
    }
    EXPECT_GT(runFramesUntil([] { return posY == heightLimit; }, 100), 0);
    runFrames(10);
    EXPECT_EQ(posY, heightLimit);
}

} // namespace

// The enemies: choice of direction, turning, walking, falling.
#include <gtest/gtest.h>

#include "enemies.h"
#include "frames.h"
#include "island.h"
#include "random.h"
#include "state.h"

namespace {

// Finds an enemy by its start cell: x is 4 times the row and z 4 times the column. The exact
// comparison holds because multiples of 4 have no rounding as floats; once an enemy has taken a
// step it is no longer found. Gives -1 when no slot matches.
int slotAt(int row, int column)
{
    for (int e = 0; e < ENEMY_SLOTS; e++) {
        if (posXenemy[e] == 4.0f * row && posZenemy[e] == 4.0f * column)
            return e;
    }
    return -1;
}

// An enemy at [2][2] with the neighbour of each side drawn from `sides`
// (side 0 [2][1], side 1 [3][2], side 2 [2][3], side 3 [1][2]).
Island enemyBetween(const char sides[4])
{
    // The strings run from the highest row down to row 0, so side 1, which is [3][2], stands above
    // the enemy and side 3, [1][2], below it.
    return {
        "~~~~~",
        std::string("~.") + sides[1] + ".~",
        std::string("~") + sides[0] + "E" + sides[2] + "~",
        std::string("~.") + sides[3] + ".~",
        "~P..~",
    };
}

TEST(EnemyChoice, OnlyIntactFreeGrassIsEverChosen)
{
    for (char blocked : std::string("+o~789#E")) {
        SCOPED_TRACE(blocked);
        const char oneFree[4] = {blocked, blocked, '.', blocked};
        const char noneFree[4] = {blocked, blocked, blocked, blocked};
        // Twenty seeds make it unlikely that a wrong choice stays hidden behind one lucky draw.
        for (unsigned seed = 1; seed <= 20; seed++) {
            randomSeed(seed);
            beginPlay(enemyBetween(oneFree));
            int e = slotAt(2, 2);
            ASSERT_GE(e, 0);
            // This call puts the enemy's cell into enemyGrid from its position, so it comes before
            // the choice of a side.
            checkEnemyCollision();
            aiChooseSide(e);
            EXPECT_EQ(enemySide[e], 2);
            // The queued heading is 90 degrees times the side, so side 2 gives 180. Side 4 stands
            // for staying put and gives 360.
            EXPECT_EQ(queueRotYenemy[e], 180);
            EXPECT_EQ(enemyAiFlag[e], 1);
        }
        beginPlay(enemyBetween(noneFree));
        int e = slotAt(2, 2);
        checkEnemyCollision();
        aiChooseSide(e);
        EXPECT_EQ(enemySide[e], 4);
        EXPECT_EQ(queueRotYenemy[e], 360);
    }
}

// With one to four free sides, every free side comes up about equally often
// and no blocked side ever does: a chi-square over 20,000 choices stays
// below its 0.1 % point (13.8 for three degrees of freedom).
TEST(EnemyChoice, EveryFreeSideIsEquallyLikely)
{
    // Indexed by the number of free sides, with one degree of freedom fewer than the index: 10.83
    // for two free sides, 16.27 for four.
    const double CHI_SQUARE_LIMIT[5] = {0, 0, 10.83, 13.82, 16.27};
    const int DRAWS = 20000;
    const struct {
        char sides[4];
    } cases[] = {{{'#', '#', '.', '#'}}, {{'.', '#', '.', '#'}}, {{'.', '.', '~', '.'}}, {{'.', '.', '.', '.'}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.sides, 4));
        beginPlay(enemyBetween(c.sides));
        int e = slotAt(2, 2);
        ASSERT_GE(e, 0);
        checkEnemyCollision();
        // Seeded after beginPlay, so the draws counted below do not depend on how many numbers the
        // setup used.
        randomSeed(7);
        int count[5] = {0, 0, 0, 0, 0};
        // No frame runs between the choices, so the enemy stays in its cell and each draw sees the
        // same four neighbours.
        for (int n = 0; n < DRAWS; n++) {
            aiChooseSide(e);
            count[enemySide[e]]++;
        }
        int free = 0;
        for (int side = 0; side < 4; side++)
            free += c.sides[side] == '.';
        // With three free sides each is expected 20000 / 3, about 6667 times.
        double expected = (double)DRAWS / free;
        double chiSquare = 0;
        for (int side = 0; side < 4; side++) {
            if (c.sides[side] != '.') {
                EXPECT_EQ(count[side], 0) << "blocked side " << side;
                continue;
            }
            chiSquare += (count[side] - expected) * (count[side] - expected) / expected;
        }
        EXPECT_EQ(count[4], 0) << "an enemy with a free side never stays";
        EXPECT_LE(chiSquare, CHI_SQUARE_LIMIT[free]) << count[0] << " " << count[1] << " " << count[2] << " "
                                                     << count[3];
    }
}

TEST(EnemyWalk, ARandomWalkNeverEntersABlockedCell)
{
    // The loop below requires a living enemy in each slot, so the number of E cells has to match
    // ENEMY_SLOTS.
    const Island island = {
        "~~~~~~~~~~~~~~",
        "~..E...#....E~",
        "~.+..o...E...~",
        "~...#..X.....~",
        "~.E....~~....~",
        "~....#.~~..O.~",
        "~P...........~",
        "~~~~~~~~~~~~~~",
    };
    randomSeed(3);
    beginPlay(island);
    gameTime = 60;
    timer = 60;
    int start[ENEMY_SLOTS][2];
    for (int e = 0; e < ENEMY_SLOTS; e++) {
        start[e][0] = (int)(posXenemy[e] / 4);
        start[e][1] = (int)(posZenemy[e] / 4);
    }
    // Enemy start cells count as blocked, though an enemy begins in one. The "home" test below
    // therefore excuses an enemy that is still in its own start cell.
    auto isFree = [](int r, int c) {
        return lowerGrid[r][c] == GROUND_GRASS && upperGrid[r][c] != OBJECT_OBSTACLE &&
               upperGrid[r][c] != OBJECT_ENEMY_START;
    };
    int choices = 0;
    for (int f = 0; f < 4000; f++) {
        // A flag of 0 before the frame means that the enemy chooses a side during it, so the flags
        // are copied before runFrame sets them again.
        int flags[ENEMY_SLOTS];
        for (int e = 0; e < ENEMY_SLOTS; e++)
            flags[e] = enemyAiFlag[e];
        runFrame();
        for (int e = 0; e < ENEMY_SLOTS; e++) {
            ASSERT_EQ(enemyAlive[e], 1);
            int r = enemyGrid[e][0], c = enemyGrid[e][1];
            bool home = r == start[e][0] && c == start[e][1];
            ASSERT_TRUE(home || isFree(r, c)) << "enemy " << e << " in [" << r << "][" << c << "]";
            if (flags[e] == 0 && enemySide[e] != 4) {
                choices++;
                int side = enemySide[e];
                // Row and column offsets by side: from [2][2], side 0 leads to [2][1] and side 3
                // to [1][2].
                const int dr[4] = {0, 1, 0, -1}, dc[4] = {-1, 0, 1, 0};
                ASSERT_TRUE(isFree(r + dr[side], c + dc[side]));
            }
        }
    }
    // Without this the test would also pass if the enemies hardly ever chose a side.
    EXPECT_GT(choices, 100);
    EXPECT_FALSE(fellWater);
}

TEST(EnemyWalk, TurnsTenDegreesAFrameThenWalksOneCell)
{
    // Only the one side is free; the enemy starts facing side 0.
    const struct {
        // Each side lies 90 degrees further than the one before, so at 10 degrees a frame side 3
        // needs 270 / 10 = 27 frames.
        int side;
        int turnFrames;
        float dx, dz;
    } cases[] = {{0, 0, 0, -0.05f}, {1, 9, 0.05f, 0}, {2, 18, 0, 0.05f}, {3, 27, -0.05f, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.side);
        char sides[4] = {'#', '#', '#', '#'};
        sides[c.side] = '.';
        beginPlay(enemyBetween(sides));
        int e = slotAt(2, 2);
        runFrames(c.turnFrames);
        EXPECT_EQ(rotYenemy[e], 90 * c.side);
        EXPECT_EQ(posXenemy[e], 8);
        EXPECT_EQ(posZenemy[e], 8);
        runFrame(); // the first step comes in the frame after the turn ends
        EXPECT_NEAR(posXenemy[e] - 8, c.dx, 1e-5);
        EXPECT_NEAR(posZenemy[e] - 8, c.dz, 1e-5);
    }
}

TEST(EnemyWalk, EightyStepsCarryAnEnemyFromCentreToCentre)
{
    // The island has no enemy, so slot 1 is filled by hand and moved by updateEnemyPosition alone.
    // Its heading already equals the queued one, so no call is spent on turning.
    beginPlay({"~~~", "~P~"});
    enemyAlive[1] = 1;
    posXenemy[1] = 36;
    posZenemy[1] = 40;
    enemySide[1] = 1;
    enemyAiFlag[1] = 1;
    rotYenemy[1] = queueRotYenemy[1] = 90;
    // A step is 0.05 and a cell 4 wide, so a move takes 80 steps; after 79 the enemy must still be
    // under way.
    for (int f = 0; f < 79; f++)
        updateEnemyPosition();
    EXPECT_EQ(enemyAiFlag[1], 1);
    updateEnemyPosition();
    // Adding 0.05 eighty times gathers float rounding, hence the tolerance; z is not stepped and
    // stays exact.
    EXPECT_NEAR(posXenemy[1], 40, 0.001);
    EXPECT_EQ(posZenemy[1], 40);
    EXPECT_EQ(movesEnemy[1], 0);
    EXPECT_EQ(enemyAiFlag[1], 0);
}

TEST(EnemyWalk, ABoxedEnemyTurnsToThreeSixtyAndWaitsAMove)
{
    const char boxed[4] = {'#', '#', '#', '#'};
    beginPlay(enemyBetween(boxed));
    int e = slotAt(2, 2);
    // From 0 to 360 at 10 degrees a frame takes 36 frames. The wait then lasts 80 frames, as long
    // as a walk, before the flag drops and a new choice can be made.
    runFrames(36);
    EXPECT_EQ(enemySide[e], 4);
    EXPECT_EQ(rotYenemy[e], 360);
    runFrames(79);
    EXPECT_EQ(enemyAiFlag[e], 1);
    runFrame();
    EXPECT_EQ(enemyAiFlag[e], 0);
    EXPECT_EQ(posXenemy[e], 8);
    EXPECT_EQ(posZenemy[e], 8);

    // Side 0 opens: the enemy turns back from 360 to 0 through every heading.
    upperGrid[2][1] = OBJECT_EMPTY;
    // Choosing and the first 10 degrees of the turn fall in the same frame, so 35 more bring the
    // heading to 0 and the step follows after that.
    runFrame();
    EXPECT_EQ(enemySide[e], 0);
    EXPECT_EQ(rotYenemy[e], 350);
    runFrames(35);
    EXPECT_EQ(rotYenemy[e], 0);
    EXPECT_EQ(posZenemy[e], 8);
    runFrame();
    EXPECT_FLOAT_EQ(posZenemy[e], 7.95f);
}

TEST(EnemyFall, RemovedThirtyFiveFramesAfterItIsFoundOnSinkingGround)
{
    beginPlay({
        "~~~~~~~",
        "~E...~~",
        "~....#~",
        "~P..#E#",
        "~~~~~#~",
    });
    // The second enemy has obstacles on all four sides, so it cannot wander into the water and
    // change the count of living enemies.
    int falling = slotAt(3, 1);
    int boxed = slotAt(1, 5);
    ASSERT_EQ(enemiesAlive, 2);
    lowerGrid[3][1] = GROUND_SINKING_GRASS;
    heightGrid[3][1] = -0.4f;

    runFrame();
    EXPECT_TRUE(fellWaterEnemy[falling]);
    EXPECT_FALSE(fellWaterEnemy[boxed]);
    // The drop grows by 0.01 a frame, starting from none: 0.01, 0.02, then 0.03.
    const float heights[] = {1.02f, 1.01f, 0.99f, 0.96f};
    EXPECT_FLOAT_EQ(posYenemy[falling], heights[0]);
    for (int f = 1; f < 4; f++) {
        runFrame();
        EXPECT_NEAR(posYenemy[falling], heights[f], 1e-5);
    }
    // After 35 frames the drops add up to 0.01 * (34 * 35 / 2) = 5.95, and 1.02 - 5.95 = -4.93.
    // The enemy still counts as alive until the next frame.
    runFrames(35 - 4);
    EXPECT_EQ(enemyAlive[falling], 1);
    EXPECT_NEAR(posYenemy[falling], -4.93f, 1e-4);
    EXPECT_EQ(enemiesAlive, 2);

    runFrame();
    EXPECT_EQ(enemyAlive[falling], 0);
    EXPECT_EQ(enemiesAlive, 1);
    EXPECT_EQ(posYenemy[falling], heightLimit);

    // A removed enemy is no longer moved, located or counted.
    float x = posXenemy[falling], z = posZenemy[falling];
    runFrames(100);
    EXPECT_EQ(posXenemy[falling], x);
    EXPECT_EQ(posZenemy[falling], z);
    EXPECT_EQ(enemiesAlive, 1);
    EXPECT_EQ(enemyAlive[boxed], 1);
}

TEST(EnemyFall, AnEnemyOnABorderIsInNoCell)
{
    beginPlay({"~~~~", "~E~~", "~~~~"});
    int e = slotAt(1, 1);
    // 9 lies outside this island of three rows and four columns, so finding it unchanged shows
    // that no cell was written.
    enemyGrid[e][0] = 9;
    enemyGrid[e][1] = 9;
    // Cell [1][1] reaches from z 2 to 6 and cell [1][2] from 6 to 10. Exactly 6 belongs to
    // neither; 6.01 is in the second.
    posZenemy[e] = 6.0f; // the border with the water cell [1][2]
    checkEnemyCollision();
    EXPECT_FALSE(fellWaterEnemy[e]);
    EXPECT_EQ(enemyGrid[e][0], 9);
    EXPECT_EQ(enemyGrid[e][1], 9);
    posZenemy[e] = 6.01f;
    checkEnemyCollision();
    EXPECT_TRUE(fellWaterEnemy[e]);
    EXPECT_EQ(enemyGrid[e][0], 1);
    EXPECT_EQ(enemyGrid[e][1], 2);
}

} // namespace

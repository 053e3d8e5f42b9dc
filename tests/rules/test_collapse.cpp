// Collapse detection (grass regions, crack groups) and sinking.
#include <gtest/gtest.h>

#include "collapse.h"
#include "frames.h"
#include "island.h"
#include "state.h"

namespace {

int countGround(int ground)
{
    int n = 0;
    for (int r = 0; r < GRID_SIZE; r++) {
        for (int c = 0; c < GRID_SIZE; c++)
            n += lowerGrid[r][c] == ground;
    }
    return n;
}

// Island text has row 0 as its last line, so heightGrid[1][1] below is in the strip of 5 and
// heightGrid[5][9] in the block of 8. Each call marks one whole region as sinking grass, shown as
// 7.
TEST(Earthquake, TheSmallestRegionSinksOnePerFrameUntilOneIsLeft)
{
    // Regions of 18, 8 and 5 cells.
    beginPlay({
        "~~~~~~~~~~~~",
        "~......~~..~",
        "~......~~..~",
        "~......~~..~",
        "~~~~~~~~~..~",
        "~.....~~~~~~",
        "~~~~~~~~~~~~",
    });
    const Island frames[] = {
        {
            "~~~~~~~~~~~~",
            "~......~~..~",
            "~......~~..~",
            "~......~~..~",
            "~~~~~~~~~..~",
            "~77777~~~~~~",
            "~~~~~~~~~~~~",
        },
        {
            "~~~~~~~~~~~~",
            "~......~~77~",
            "~......~~77~",
            "~......~~77~",
            "~~~~~~~~~77~",
            "~77777~~~~~~",
            "~~~~~~~~~~~~",
        },
    };
    for (const Island &after : frames) {
        checkEarthquake();
        EXPECT_EQ(groundText(7, 12), after);
    }
    // One region is left: it stays, whatever its size.
    checkEarthquake();
    EXPECT_EQ(groundText(7, 12), frames[1]);
    // Marking a cell drops it to -0.4 at once; the region that stays keeps height 0.
    EXPECT_FLOAT_EQ(heightGrid[1][1], -0.4f);
    EXPECT_FLOAT_EQ(heightGrid[5][9], -0.4f);
    EXPECT_EQ(heightGrid[5][1], 0);
}

TEST(Earthquake, AmongEqualRegionsTheFirstInRowOrderSinks)
{
    // The pair in row 1 is met first in the row-by-row scan, though it lies
    // further along the row than the pair in row 2.
    beginPlay({
        "~~~~~~~~~~",
        "~........~",
        "~~~~~~~~~~",
        "~..~~~~~~~",
        "~~~~~~~..~",
        "~~~~~~~~~~",
    });
    checkEarthquake();
    // Row 1 is the fifth line of the text, so the lower pair sinks, while its equal in row 2 and
    // the region of 8 stay.
    EXPECT_EQ(groundText(6, 10), Island({
                                     "~~~~~~~~~~",
                                     "~........~",
                                     "~~~~~~~~~~",
                                     "~..~~~~~~~",
                                     "~~~~~~~77~",
                                     "~~~~~~~~~~",
                                 }));
}

// If corners joined cells, the grass would be one region of three and stay. As regions of one and
// two, the single cell sinks.
TEST(Earthquake, CellsTouchingAtACornerAreSeparateRegions)
{
    beginPlay({"~~~~", "~.~~", "~~..", "~~~~"});
    checkEarthquake();
    EXPECT_EQ(groundText(4, 4), Island({"~~~~", "~7~~", "~~..", "~~~~"}));
}

struct CrackCase {
    const char *name;
    Island before, after;
};

// Cracks and holes that touch by a side form one group, and grass beside one of its cells holds
// the whole group. Sinking cracks read 8 and sinking holes 9. Unlike the earthquake, which spares
// the last region, this sinks even a lone group when nothing holds it.
TEST(Crackquake, AGroupWithoutGrassBesideItSinks)
{
    const CrackCase cases[] = {
        {"held by grass", {"~~~~", "~.+~", "~~~~"}, {"~~~~", "~.+~", "~~~~"}},
        {"held through a hole", {"~~~~~", "~.o+~", "~~~~~"}, {"~~~~~", "~.o+~", "~~~~~"}},
        {"beside sinking grass and water", {"~~~~", "~7+~", "~~~~"}, {"~~~~", "~78~", "~~~~"}},
        {"grass only at a corner", {"~~~~", "~.~~", "~~+~", "~~~~"}, {"~~~~", "~.~~", "~~8~", "~~~~"}},
        {"crack and hole join", {"~~~~~", "~+o+~", "~~~~~"}, {"~~~~~", "~898~", "~~~~~"}},
        {"no crack anywhere", {"~~~~", "~..~", "~~~~"}, {"~~~~", "~..~", "~~~~"}},
    };
    for (const CrackCase &c : cases) {
        SCOPED_TRACE(c.name);
        beginPlay(c.before);
        checkCrackquake();
        EXPECT_EQ(groundText((int)c.after.size(), (int)c.after[0].size()), c.after);
    }
}

TEST(Crackquake, FreeGroupsSinkSmallestFirstOnePerFrame)
{
    // A free group of 6 (row 1), one held by grass (row 3), a free group of 3 (row 4).
    beginPlay({
        "~~~~~~~~~~~~",
        "~....~~+o+~~",
        "~.+..~~~~~~~",
        "~....~~~~~~~",
        "~....~o++++o",
        "~~~~~~~~~~~~",
    });
    const Island frames[] = {
        {
            "~~~~~~~~~~~~",
            "~....~~898~~",
            "~.+..~~~~~~~",
            "~....~~~~~~~",
            "~....~o++++o",
            "~~~~~~~~~~~~",
        },
        {
            "~~~~~~~~~~~~",
            "~....~~898~~",
            "~.+..~~~~~~~",
            "~....~~~~~~~",
            "~....~988889",
            "~~~~~~~~~~~~",
        },
    };
    for (const Island &after : frames) {
        checkCrackquake();
        EXPECT_EQ(groundText(6, 12), after);
    }
    // The crack left in row 3 is the smallest group of all, yet each call passes it over: size is
    // compared only among free groups.
    checkCrackquake();
    EXPECT_EQ(groundText(6, 12), frames[1]);
    EXPECT_FLOAT_EQ(heightGrid[1][6], -0.4f);
    EXPECT_EQ(heightGrid[3][2], 0);
}

TEST(Collapse, ACrackHeldOnlyByTheRegionSunkInAFrameSinksInThatFrame)
{
    // The crack in row 1 touches grass only in the two-cell region beside it.
    // The frame's earthquake sinks that region as the smaller one; the
    // crackquake that follows then finds the crack free.
    beginPlay({
        "~~~~~~~~~",
        "~P....E.~",
        "~.......~",
        "~~~~~~~~~",
        "~..+~~~~~",
        "~~~~~~~~~",
    });
    // A whole frame is run because the order inside it matters. With the crackquake first, the
    // crack would still be held by grass and read + here. Player and enemy are not ground, so
    // their cells read as grass.
    runFrame();
    EXPECT_EQ(groundText(6, 9), Island({
                                    "~~~~~~~~~",
                                    "~.......~",
                                    "~.......~",
                                    "~~~~~~~~~",
                                    "~778~~~~~",
                                    "~~~~~~~~~",
                                }));
}

// A chessboard holds the most separate regions a grid can: 200 single cells.
Island chessboard(char cell)
{
    Island lines;
    for (int t = 0; t < GRID_SIZE; t++) {
        std::string line;
        for (int c = 0; c < GRID_SIZE; c++)
            line += (t + c) % 2 ? cell : '~';
        lines.push_back(line);
    }
    return lines;
}

// Regions are numbered from 1 in scan order, so the last cell, [19][19], gets 200 and floodAmount
// needs 201 entries. All regions tie at one cell, so the first, at [0][0], sinks.
TEST(Collapse, TwoHundredRegionsEachHaveACount)
{
    beginPlay(chessboard('.'));
    checkEarthquake();
    EXPECT_EQ(floodAmount[200], 1);
    EXPECT_EQ(floodGrid[19][19], 200);
    EXPECT_EQ(countGround(GROUND_SINKING_GRASS), 1);
    EXPECT_EQ(lowerGrid[0][0], GROUND_SINKING_GRASS);

    // With no grass on this board all 200 holes are free groups, and still one sinks per call.
    beginPlay(chessboard('o'));
    checkCrackquake();
    EXPECT_EQ(floodAmount[200], 1);
    EXPECT_EQ(countGround(GROUND_SINKING_HOLE), 1);
    EXPECT_EQ(lowerGrid[0][0], GROUND_SINKING_HOLE);
}

TEST(Collapse, AnIslandFillingTheGridStaysWhole)
{
    Island full(GRID_SIZE, std::string(GRID_SIZE, '.'));
    // There is no water border, so the flood meets the grid's edges. The O puts a hole under the
    // player, held by the 399 grass cells.
    full[0] = "O" + std::string(GRID_SIZE - 1, '.');
    beginPlay(full);
    checkEarthquake();
    checkCrackquake();
    EXPECT_EQ(groundText(GRID_SIZE, GRID_SIZE)[0], "o" + std::string(GRID_SIZE - 1, '.'));
    EXPECT_EQ(countGround(GROUND_GRASS), GRID_SIZE * GRID_SIZE - 1);
}

// Speed grows by 0.01 before each step, so after n frames a marked cell lies at -0.4 - 0.01 *
// n(n+1)/2: -0.46 for 3 and -9.86 for 43. The 44th step would reach -10.3; the cell becomes water
// instead, its height back at 0.
TEST(Sinking, MarkedCellsDropFasterAndTurnToWaterInTheFortyFourthFrame)
{
    beginPlay({"~~~~~", "~.9~~", "~7.8~", "~~~~~"});
    upperGrid[1][1] = OBJECT_OBSTACLE;
    const float heights[] = {-0.41f, -0.43f, -0.46f};
    for (float h : heights) {
        updateHeightGrid();
        EXPECT_NEAR(heightGrid[1][1], h, 1e-5);
        EXPECT_NEAR(heightGrid[2][2], h, 1e-5);
    }
    for (int f = 4; f <= 43; f++)
        updateHeightGrid();
    EXPECT_NEAR(heightGrid[1][1], -9.86f, 1e-3);
    EXPECT_EQ(lowerGrid[1][1], GROUND_SINKING_GRASS);
    EXPECT_EQ(upperGrid[1][1], OBJECT_OBSTACLE); // sinks with its cell until then

    updateHeightGrid();
    EXPECT_EQ(groundText(4, 5), Island({"~~~~~", "~.~~~", "~~.~~", "~~~~~"}));
    EXPECT_EQ(upperGrid[1][1], OBJECT_EMPTY);
    EXPECT_EQ(heightGrid[1][1], 0);
    EXPECT_EQ(heightGrid[2][2], 0);
    EXPECT_EQ(heightGrid[2][1], 0); // cells at rest never move
    // Turning to water clears the height but not the speed, which still holds 44 steps of 0.01.
    EXPECT_NEAR(speedGrid[1][1], 0.44f, 1e-5);

    // Water never sinks again.
    updateHeightGrid();
    EXPECT_EQ(heightGrid[1][1], 0);
    EXPECT_EQ(lowerGrid[1][1], GROUND_WATER);
}

} // namespace

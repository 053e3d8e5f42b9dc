// Stage maps: pixel order, colour rules, start cells and maps the loaders
// refuse.
#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "island.h"
#include "reset.h"
#include "stage.h"
#include "stagemap.h"
#include "state.h"

namespace {

const unsigned char WATER = 0xFF, GRASS = 0x00;
const unsigned char PLAYER = 0x3F, BOX = 0xB5, CRACK = 0xB9, HOLE = 0x88, ENEMY = 0xED;

// File-order pixels of a 20 x 20 map, all set to one red byte.
std::vector<unsigned char> allPixels(unsigned char red)
{
    return std::vector<unsigned char>(GRID_SIZE * GRID_SIZE, red);
}

// Loads stage 1 from the maps in the working directory, as a stage start does.
std::string loadStage()
{
    testing::internal::CaptureStdout();
    stageInit();
    return testing::internal::GetCapturedStdout();
}

class StageMap : public ::testing::Test {
protected:
    void SetUp() override { resetToProgramStart(); }
    TempDir dir;
};

const char *const bothLoaded = "\n\nMAPA INFERIOR..................OK\n\nMAPA SUPERIOR..................OK";

} // namespace

TEST_F(StageMap, PixelsFillCellsInCountdownOrder)
{
    // Pixel n is cell [19 - n / 20][19 - n % 20]: the first pixel (bottom-left
    // of the picture) is [19][19], the top-left pixel (380) is [0][19], the
    // last is [0][0].
    struct Case {
        int pixel, row, column;
    } cases[] = {{0, 19, 19}, {1, 19, 18}, {19, 19, 0}, {20, 18, 19}, {380, 0, 19}, {399, 0, 0}, {213, 9, 6}};
    for (const Case &c : cases) {
        resetToProgramStart();
        auto ground = allPixels(WATER);
        ground[c.pixel] = GRASS;
        writeMapPixels("lowerGrid1.bmp", ground);
        writeMapPixels("upperGrid1.bmp", allPixels(WATER));
        loadStage();
        for (int r = 0; r < GRID_SIZE; r++)
            for (int col = 0; col < GRID_SIZE; col++)
                ASSERT_EQ(lowerGrid[r][col], r == c.row && col == c.column ? 1 : 0)
                    << "pixel " << c.pixel << " cell " << r << "," << col;
    }
}

TEST_F(StageMap, OnlyTheRedByteCounts)
{
    // Hand-made pixels: pure green and pure blue are grass like black; red 1 is water.
    BmpFields f;
    Bytes pixels(1200, 0);
    auto set = [&](int n, unsigned char b, unsigned char g, unsigned char r) {
        pixels[3 * n] = b;
        pixels[3 * n + 1] = g;
        pixels[3 * n + 2] = r;
    };
    set(0, 0, 255, 0);
    set(1, 255, 0, 0);
    set(2, 0, 0, 1);
    set(3, 0, 0, 255);
    writeFile("lowerGrid1.bmp", bmpFile(f, {}, pixels));
    writeMapPixels("upperGrid1.bmp", allPixels(WATER));
    loadStage();
    EXPECT_EQ(lowerGrid[19][19], GROUND_GRASS);
    EXPECT_EQ(lowerGrid[19][18], GROUND_GRASS);
    EXPECT_EQ(lowerGrid[19][17], GROUND_WATER);
    EXPECT_EQ(lowerGrid[19][16], GROUND_WATER);
    EXPECT_EQ(lowerGrid[19][15], GROUND_GRASS);
}

TEST_F(StageMap, ObjectsLandOnlyOnGrassAndMarksBecomeGround)
{
    auto ground = allPixels(GRASS);
    ground[5] = WATER;
    auto objects = allPixels(WATER);
    objects[0] = PLAYER;
    objects[1] = BOX;
    objects[2] = CRACK;
    objects[3] = HOLE;
    objects[4] = ENEMY;
    objects[5] = BOX;  // over water: nothing
    objects[6] = 0x12; // no object of that colour
    writeMapPixels("lowerGrid1.bmp", ground);
    writeMapPixels("upperGrid1.bmp", objects);
    EXPECT_EQ(loadStage(), bothLoaded);
    const int upper[] = {OBJECT_PLAYER_START, OBJECT_OBSTACLE, OBJECT_CRACK_MARK, OBJECT_HOLE_MARK,
                         OBJECT_ENEMY_START, OBJECT_EMPTY, OBJECT_EMPTY};
    const int lower[] = {GROUND_GRASS, GROUND_GRASS, GROUND_CRACK, GROUND_HOLE,
                         GROUND_GRASS, GROUND_WATER, GROUND_GRASS};
    for (int n = 0; n < 7; n++) {
        EXPECT_EQ(upperGrid[19][19 - n], upper[n]) << "pixel " << n;
        EXPECT_EQ(lowerGrid[19][19 - n], lower[n]) << "pixel " << n;
    }
}

TEST_F(StageMap, PlayerAndEnemiesStandOnTheirStartCells)
{
    writeStageMaps(dir.path(), 1,
                   {
                       "~~~~~~~~",
                       "~..E.P.~", // row 3: a second player start, ignored
                       "~E....E~", // row 2
                       "~..P...~", // row 1
                       "~~~~~~~~",
                   });
    loadStage();
    EXPECT_EQ(posX, 4.0f);
    EXPECT_EQ(posZ, 12.0f);
    EXPECT_EQ(posY, 1.02f);
    EXPECT_EQ(roty, 180.0f);
    EXPECT_EQ(enemiesAlive, 3);
    const float xs[] = {8, 8, 12}, zs[] = {4, 24, 12};
    for (int e = 0; e < 3; e++) {
        EXPECT_EQ(enemyAlive[e], 1);
        EXPECT_EQ(posXenemy[e], xs[e]) << "slot " << e;
        EXPECT_EQ(posZenemy[e], zs[e]) << "slot " << e;
        EXPECT_EQ(posYenemy[e], 1.02f);
    }
    EXPECT_EQ(enemyAlive[3], 0);
    EXPECT_EQ(posXenemy[3], 0.0f);
    EXPECT_EQ(posYenemy[3], 1.02f);
}

TEST_F(StageMap, EnemyStartsBeyondTheFourthPlaceNoEnemy)
{
    writeStageMaps(dir.path(), 1, {"~~~~~~~~", "~EEEEEP~", "~~~~~~~~"});
    loadStage();
    EXPECT_EQ(enemiesAlive, 4);
    for (int e = 0; e < ENEMY_SLOTS; e++)
        EXPECT_EQ(posZenemy[e], 4.0f * (e + 1));
    EXPECT_EQ(upperGrid[1][5], OBJECT_ENEMY_START) << "the extra cell keeps its code";
}

TEST_F(StageMap, MissingMapsAreReportedAndPlayGoesOn)
{
    testing::internal::CaptureStdout();
    stageInit();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading texture!\n\nError loading texture!\n\n");
    EXPECT_EQ(enemiesAlive, 0);

    // A missing object map leaves a bare island of grass.
    writeMapPixels("lowerGrid1.bmp", allPixels(GRASS));
    EXPECT_EQ(loadStage(), "\n\nMAPA INFERIOR..................OKError loading texture!\n\n");
    EXPECT_EQ(lowerGrid[7][7], GROUND_GRASS);
    EXPECT_EQ(upperGrid[7][7], OBJECT_EMPTY);
}

// Maps that do not fit the grid's walk are refused like unreadable ones:
// not 24-bit, more than 400 pixels, or a pixel block shorter than
// width x height pixels.
TEST_F(StageMap, MapsThatDoNotFitTheWalkAreRefused)
{
    struct Case {
        const char *name;
        BmpFields fields;
        size_t pixelBytes;
    } cases[] = {
        {"8-bit", [] { BmpFields f; f.bitCount = 8; return f; }(), 400},
        {"32-bit", [] { BmpFields f; f.bitCount = 32; return f; }(), 1600},
        {"21 x 20", [] { BmpFields f; f.width = 21; return f; }(), 1260},
        {"400 x 400", [] { BmpFields f; f.width = f.height = 400; return f; }(), 480000},
        {"block shorter than the pixels", [] { BmpFields f; f.sizeImage = 600; return f; }(), 600},
    };
    writeMapPixels("upperGrid1.bmp", allPixels(WATER));
    for (const Case &c : cases) {
        resetToProgramStart();
        writeFile("lowerGrid1.bmp", bmpFile(c.fields, {}, Bytes(c.pixelBytes, 0)));
        EXPECT_EQ(loadStage(), "Error loading texture!\n\n\n\nMAPA SUPERIOR..................OK") << c.name;
        EXPECT_EQ(lowerGrid[19][19], GROUND_WATER) << c.name;
    }
}

TEST_F(StageMap, SmallOrTopDownMapsFillOnlyWhatTheyHold)
{
    writeMapPixels("upperGrid1.bmp", allPixels(WATER));

    // 10 x 10: the first 100 cells of the countdown walk, whatever the width.
    BmpFields small;
    small.width = small.height = 10;
    writeFile("lowerGrid1.bmp", bmpFile(small, {}, Bytes(300, 0)));
    EXPECT_EQ(loadStage(), bothLoaded);
    EXPECT_EQ(lowerGrid[15][0], GROUND_GRASS);
    EXPECT_EQ(lowerGrid[14][19], GROUND_WATER);

    // Top-down: a negative pixel count fills nothing.
    resetToProgramStart();
    BmpFields topDown;
    topDown.height = -20;
    writeFile("lowerGrid1.bmp", bmpFile(topDown, {}, Bytes(1200, 0)));
    EXPECT_EQ(loadStage(), bothLoaded);
    for (int r = 0; r < GRID_SIZE; r++)
        for (int c = 0; c < GRID_SIZE; c++)
            ASSERT_EQ(lowerGrid[r][c], GROUND_WATER);
}

TEST_F(StageMap, WithoutAPlayerStartThePlayerStaysAtTheGridOrigin)
{
    writeStageMaps(dir.path(), 1, {"~~~~", "~E.~", "~~~~"});
    loadStage();
    EXPECT_EQ(posX, 0.0f);
    EXPECT_EQ(posZ, 0.0f);
}

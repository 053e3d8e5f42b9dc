// A soak of the rules: random islands played with random keys, the island's
// invariants checked after every frame. Under the sanitizers it also shows
// that no rule reads or writes outside the grids.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "frames.h"
#include "island.h"
#include "random.h"
#include "state.h"

namespace {

// A random island: with a ring of water, or filling the grid to its edges;
// some inner water, or much; obstacles, hole and crack marks, up to three enemy
// starts and one player start.
Island randomIsland(std::mt19937 &rng)
{
    auto chance = [&](int percent) { return (int)(rng() % 100) < percent; };
    bool ring = chance(75);
    // Islands with much inner water start in several regions and sink all
    // but the largest, with whatever enemies stand on them.
    static const int waterPercents[] = {5, 15, 30};
    int water = waterPercents[rng() % 3];
    Island lines(GRID_SIZE, std::string(GRID_SIZE, '.'));
    for (int t = 0; t < GRID_SIZE; t++) {
        for (int c = 0; c < GRID_SIZE; c++) {
            bool edge = t == 0 || c == 0 || t == GRID_SIZE - 1 || c == GRID_SIZE - 1;
            char &cell = lines[t][c];
            if ((ring && edge) || chance(water))
                cell = '~';
            else if (chance(5))
                cell = '#';
            else if (chance(8))
                cell = 'O';
            else if (chance(3))
                cell = 'X';
        }
    }
    int enemies = 1 + (int)(rng() % 3);
    for (int n = 0; n <= enemies; n++) {
        int t = 1 + (int)(rng() % (GRID_SIZE - 2)), c = 1 + (int)(rng() % (GRID_SIZE - 2));
        lines[t][c] = n == 0 ? 'P' : 'E';
    }
    return lines;
}

void pressRandomKeys(std::mt19937 &rng)
{
    static const char keys[] = "wwwsadr  vzx";
    static bool held[sizeof keys];
    for (size_t n = 0; n + 1 < sizeof keys; n++) {
        if (rng() % 100 >= 8)
            continue;
        held[n] = !held[n];
        if (held[n])
            holdKey(keys[n]);
        else
            releaseKey(keys[n]);
    }
}

// The ground codes one frame may lead to: sinking to water first, then
// grass to crack, then the collapse checks.
bool allowedChange(int before, int after)
{
    if (before == after)
        return true;
    switch (before) {
    case GROUND_GRASS:
        return after == GROUND_CRACK || after == GROUND_SINKING_GRASS || after == GROUND_SINKING_CRACK;
    case GROUND_CRACK: return after == GROUND_SINKING_CRACK;
    case GROUND_HOLE: return after == GROUND_SINKING_HOLE;
    case GROUND_SINKING_GRASS:
    case GROUND_SINKING_CRACK:
    case GROUND_SINKING_HOLE: return after == GROUND_WATER;
    default: return false;
    }
}

bool isSinking(int ground)
{
    return ground == GROUND_SINKING_GRASS || ground == GROUND_SINKING_CRACK ||
           ground == GROUND_SINKING_HOLE;
}

struct Tally {
    int frames = 0, cracked = 0, sunk = 0, drowned = 0, won = 0, lost = 0;
};

// Checks the invariants between the grids before and after one frame.
void checkFrame(const int lower[GRID_SIZE][GRID_SIZE], const int upper[GRID_SIZE][GRID_SIZE],
                int aliveBefore, Tally &tally)
{
    int alive = 0;
    for (int e = 0; e < ENEMY_SLOTS; e++)
        alive += enemyAlive[e] == 1;
    ASSERT_EQ(enemiesAlive, alive);
    ASSERT_LE(enemiesAlive, aliveBefore);
    tally.drowned += aliveBefore - enemiesAlive;
    for (int r = 0; r < GRID_SIZE; r++) {
        for (int c = 0; c < GRID_SIZE; c++) {
            int before = lower[r][c], after = lowerGrid[r][c];
            ASSERT_TRUE(allowedChange(before, after))
                << "[" << r << "][" << c << "] " << before << " -> " << after;
            ASSERT_EQ(heightGrid[r][c] < 0, isSinking(after)) << "[" << r << "][" << c << "]";
            ASSERT_GE(heightGrid[r][c], -10.0f);
            if (upperGrid[r][c] != upper[r][c]) {
                ASSERT_EQ(upperGrid[r][c], OBJECT_EMPTY);
                ASSERT_TRUE(isSinking(before) && after == GROUND_WATER);
            }
            tally.cracked += before == GROUND_GRASS && after == GROUND_CRACK;
            tally.sunk += !isSinking(before) && isSinking(after);
        }
    }
}

TEST(Soak, RandomPlayKeepsTheIslandConsistent)
{
    std::mt19937 rng(2024);
    randomSeed(2024);
    Tally tally;
    int lower[GRID_SIZE][GRID_SIZE], upper[GRID_SIZE][GRID_SIZE];
    while (tally.frames < 40000) {
        beginPlay(randomIsland(rng));
        gameStage = 9; // a decided stage returns to the menu instead of reading files
        for (int f = 0; f < 800 && !onMenu; f++) {
            memcpy(lower, lowerGrid, sizeof lower);
            memcpy(upper, upperGrid, sizeof upper);
            int aliveBefore = enemiesAlive;
            pressRandomKeys(rng);
            runFrame();
            tally.frames++;
            ASSERT_NO_FATAL_FAILURE(checkFrame(lower, upper, aliveBefore, tally))
                << "frame " << tally.frames;
        }
        tally.won += onMenu && wonStage;
        tally.lost += onMenu && !wonStage;
    }
    // The soak is only worth its frames if the rules it checks came into play.
    EXPECT_GT(tally.cracked, 30);
    EXPECT_GT(tally.sunk, 1000);
    EXPECT_GT(tally.drowned, 10);
    EXPECT_GT(tally.won, 0);
    EXPECT_GT(tally.lost, 0);
    std::cout << "frames " << tally.frames << ", cells cracked " << tally.cracked << ", cells sunk "
              << tally.sunk << ", enemies drowned " << tally.drowned << ", stages won "
              << tally.won << ", lost " << tally.lost << "\n";
}

} // namespace

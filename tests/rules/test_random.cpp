// The game's random generator and its sine and cosine: the same numbers on
// every system (this program also runs in the Windows build), so a run
// recorded on one plays back on the other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "random.h"
#include "trig.h"

TEST(Random, FirstOutputsOfTwoSeeds)
{
    const struct {
        uint32_t seed;
        uint32_t outputs[6];
    } cases[] = {
        // The PCG paper's demonstration program: seed 42 on stream 54.
        {42, {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}},
        // A clock's seed of December 2025.
        {1765790000, {0xb2b2df8a, 0x0c7233a4, 0x19fd37ce, 0x3c412b3f, 0x3f568129, 0x7bef3ba8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        randomSeed(c.seed);
        for (uint32_t expected : c.outputs)
            EXPECT_EQ(randomNext(), expected);
        // Seeding again starts the same sequence over.
        randomSeed(c.seed);
        EXPECT_EQ(randomNext(), c.outputs[0]);
    }
}

TEST(Random, BelowABoundStaysUnderItWithEveryValueEquallyLikely)
{
    randomSeed(1);
    for (int n = 0; n < 100; n++)
        ASSERT_EQ(randomBelow(1), 0u);
    // A bound just past half the range: a plain remainder would give the
    // low half twice as often as the high half.
    const uint32_t HALF_AND_ONE = 0x80000001u;
    int low = 0;
    for (int n = 0; n < 10000; n++) {
        uint32_t r = randomBelow(HALF_AND_ONE);
        ASSERT_LT(r, HALF_AND_ONE);
        low += r < HALF_AND_ONE / 2;
    }
    EXPECT_NEAR(low, 5000, 200);
    int count[3] = {0, 0, 0};
    for (int n = 0; n < 30000; n++)
        count[randomBelow(3)]++;
    for (int value : count)
        EXPECT_NEAR(value, 10000, 300);
}

namespace {

uint32_t foldBytes(uint32_t sum, const void *data, size_t size)
{
    const unsigned char *p = (const unsigned char *)data;
    for (size_t n = 0; n < size; n++)
        sum = (sum ^ p[n]) * 16777619u;
    return sum;
}

} // namespace

// Every heading the player can have in four thousand quarter turns either
// way, as the walking step converts it: the bits of each sine and cosine
// are folded into one sum that is the same wherever the test runs.
TEST(Trig, HeadingsGiveTheSameBitsEverywhere)
{
    uint32_t sum = 2166136261u;
    double worst = 0;
    for (int degrees = -360000; degrees <= 360000; degrees += 10) {
        double radians = (float)degrees * 3.14159265 / 180;
        double values[2] = {portableSin(radians), portableCos(radians)};
        sum = foldBytes(sum, values, sizeof values);
        worst = std::fmax(worst, std::fabs(values[0] - std::sin(radians)));
        worst = std::fmax(worst, std::fabs(values[1] - std::cos(radians)));
    }
    EXPECT_EQ(sum, 0x4909a130u);
    EXPECT_LT(worst, 5e-16) << "as close as the C library's own";
}

TEST(Trig, QuadrantsAndFarAngles)
{
    const double PI = 3.14159265358979323846;
    const struct {
        double radians, sine, cosine;
    } cases[] = {
        {0, 0, 1},
        {PI / 6, 0.5, 0.86602540378443865},
        {PI / 2, 1, 0},
        {-PI / 2, -1, 0},
        {PI, 0, -1},
        {3 * PI / 2, -1, 0},
        {-7 * PI / 4, 0.70710678118654752, 0.70710678118654752},
        {1e6 + PI / 6, std::sin(1e6 + PI / 6), std::cos(1e6 + PI / 6)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radians);
        EXPECT_NEAR(portableSin(c.radians), c.sine, 1e-9);
        EXPECT_NEAR(portableCos(c.radians), c.cosine, 1e-9);
    }
    EXPECT_EQ(portableSin(INFINITY), portableSin(0)) << "no endless loop or undefined conversion";
}

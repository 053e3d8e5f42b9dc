// The crack weapon and the facing side.
#include <gtest/gtest.h>

#include "cracker.h"
#include "frames.h"
#include "island.h"
#include "player.h"
#include "state.h"

namespace {

// Stands the player on cell [row][column] as a step there would: the step
// test finds the cell and its hole mark.
void standOn(int row, int column)
{
    placePlayer(row, column);
    nextX = posX;
    nextZ = posZ;
    checkCollision();
}

// One frame of the weapon with the space key newly pressed.
void pressSpace()
{
    spacePressed = false;
    updateCracker();
    spacePressed = true;
    updateCracker();
}

struct LineCase {
    const char *name;
    std::string before, after;
};

TEST(Cracker, TheCrackRunsOverGrassToTheFirstOtherCell)
{
    // Row 1; the player stands on the hole mark in column 1 facing +Z.
    const LineCase cases[] = {
        {"stops before a crack", "~O....X..~", "~o+++++..~"},
        {"stops before a hole", "~O...O..~", "~o+++o..~"},
        {"stops before water", "~O...~..~", "~o+++~..~"},
        {"stops before sinking ground", "~O..7..~", "~o++7..~"},
        {"runs under obstacles and enemies", "~O.#.E.~", "~o+++++~"},
        {"runs to the island's edge", "~O..................", "~o++++++++++++++++++"},
        {"facing a crack does nothing", "~OX...~", "~o+...~"},
        {"facing water does nothing", "~O~...~", "~o~...~"},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        beginPlay({"~~~", c.before, "~~~"});
        roty = 180;
        standOn(1, 1);
        ASSERT_TRUE(onHole);
        pressSpace();
        EXPECT_EQ(groundText(2, (int)c.after.size())[0], c.after);
    }
}

TEST(Cracker, EachFacingSideCracksItsOwnArm)
{
    const Island plus = {
        "~~.~~",
        "~~.~~",
        "..O..",
        "~~.~~",
        "~~.~~",
    };
    // Heading, then the ground after firing.
    const struct {
        float heading;
        Island after;
    } cases[] = {
        {0, {"~~.~~", "~~.~~", "++o..", "~~.~~", "~~.~~"}},
        {90, {"~~+~~", "~~+~~", "..o..", "~~.~~", "~~.~~"}},
        {180, {"~~.~~", "~~.~~", "..o++", "~~.~~", "~~.~~"}},
        {270, {"~~.~~", "~~.~~", "..o..", "~~+~~", "~~+~~"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heading);
        beginPlay(plus);
        roty = c.heading;
        standOn(2, 2);
        pressSpace();
        EXPECT_EQ(groundText(5, 5), c.after);
    }
}

TEST(Cracker, APressFiresOnceAndIsUsedUpOffTheHole)
{
    const Island plus = {"~.~", ".O.", "~.~"};
    beginPlay(plus);
    standOn(1, 1);
    roty = 180;
    pressSpace();
    EXPECT_EQ(groundText(3, 3), Island({"~.~", ".o+", "~.~"}));

    // Still held: turning to face -Z does not fire again.
    roty = 0;
    updateCracker();
    EXPECT_EQ(groundText(3, 3), Island({"~.~", ".o+", "~.~"}));
    // Released and pressed again: it fires.
    pressSpace();
    EXPECT_EQ(groundText(3, 3), Island({"~.~", "+o+", "~.~"}));

    // A press made off the hole is used up: reaching the hole with the key
    // still held does not fire.
    beginPlay(plus);
    roty = 180;
    standOn(0, 1);
    ASSERT_FALSE(onHole);
    pressSpace();
    standOn(1, 1);
    ASSERT_TRUE(onHole);
    updateCracker();
    EXPECT_EQ(groundText(3, 3), Island({"~.~", ".o.", "~.~"}));
}

TEST(Cracker, APressOffTheHoleIsUsedUpAfterAReleaseOnIt)
{
    const Island plus = {"~.~", ".O.", "~.~"};
    beginPlay(plus);
    roty = 180;
    // Released on the hole: the next press may fire.
    standOn(1, 1);
    spacePressed = false;
    updateCracker();
    // Pressed a step away from it: the press is spent there.
    standOn(0, 1);
    ASSERT_FALSE(onHole);
    spacePressed = true;
    updateCracker();
    // Back on the hole with the key still held: no crack.
    standOn(1, 1);
    ASSERT_TRUE(onHole);
    updateCracker();
    EXPECT_EQ(groundText(3, 3), Island({"~.~", ".o.", "~.~"}));
    // Released and pressed again on the hole: it fires.
    pressSpace();
    EXPECT_EQ(groundText(3, 3), Island({"~.~", ".o+", "~.~"}));
}

TEST(Cracker, APlayerWhoHasNotWalkedCannotFire)
{
    beginPlay({"~~~", ".PO..", "~~~"});
    placePlayer(1, 2); // on the hole, but no step test has found it
    roty = 180;
    pressSpace();
    EXPECT_EQ(groundText(2, 5)[0], "..o..");
}

TEST(Facing, TheSideFollowsTheHeadingWithGapsWhileTurning)
{
    // Heading, side before, side after.
    const struct {
        float heading;
        int before, after;
    } cases[] = {
        {140, 1, 1}, {140, 2, 2}, {150, 0, 2},  {-50, 0, 3},   {-230, 2, 1},  {0, 3, 0},
        {40, 3, 0},  {45, 3, 1},  {250, 1, 3},  {310, 1, 3},   {315, 1, 0},   {-40, 3, 0},
        {-130, 0, 3}, {-135, 0, 2}, {-320, 2, 0}, {720 + 90, 0, 1}, {-360 - 90, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heading);
        roty = c.heading;
        face = c.before;
        spacePressed = false;
        updateCracker();
        EXPECT_EQ(face, c.after);
    }
}

TEST(Facing, ExactlyOneHundredFortyKeepsTheSideOfTheTurn)
{
    // The side is taken from the heading before the frame's turn step, so a
    // frame's side belongs to the heading the previous frame left. Turning
    // right from 90 the side is still 1 at 140; turning left from 180 it is still 2.
    const Island island = {"E#", "#~", ".P...."};
    beginPlay(island);
    roty = 90;
    runFrame();
    holdKeyFor('d', 5);
    ASSERT_FLOAT_EQ(roty, 140);
    runFrame();
    EXPECT_EQ(face, 1);
    runFrame();
    EXPECT_EQ(face, 2);

    beginPlay(island);
    roty = 180;
    runFrame();
    holdKeyFor('a', 4);
    ASSERT_FLOAT_EQ(roty, 140);
    runFrame();
    EXPECT_EQ(face, 2);
    runFrame();
    EXPECT_EQ(face, 1);
}

} // namespace

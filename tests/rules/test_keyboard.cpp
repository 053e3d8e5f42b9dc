// Key flags set by the callbacks and the two kinds of edge detection.
#include <gtest/gtest.h>

#include "keyboard.h"
#include "replay.h"
#include "reset.h"
#include "state.h"

namespace {

// The code goes to the special-key callbacks when "special" is set, else to the character ones.
// Two cases may point to the same flag.
struct KeyCase {
    const char *name;
    bool special;
    int code;
    bool *flag;
};

const KeyCase keyCases[] = {
    {"w", false, 'w', &upPressed},        {"s", false, 's', &downPressed},
    {"a", false, 'a', &leftPressed},      {"d", false, 'd', &rightPressed},
    {"up arrow", true, 101, &upPressed},  {"down arrow", true, 103, &downPressed},
    {"left arrow", true, 100, &leftPressed}, {"right arrow", true, 102, &rightPressed},
    {"r", false, 'r', &running},          {"space", false, ' ', &spacePressed},
    {"v", false, 'v', &vPressed},         {"z", false, 'z', &zPressed},
    {"x", false, 'x', &xPressed},         {"Enter", false, 13, &enterPressed},
};

class Keyboard : public ::testing::Test {
protected:
    // The key flags are globals, so a key left pressed by one test would otherwise still be down
    // in the next.
    void SetUp() override { resetToProgramStart(); }
};

} // namespace

TEST_F(Keyboard, EachKeySetsAndClearsItsFlag)
{
    // Each key is released before the next is pressed; otherwise w would leave upPressed set and
    // the up arrow's check would prove nothing.
    for (const KeyCase &c : keyCases) {
        if (c.special)
            specialInputDown(c.code, 0, 0);
        else
            onKeyDown((unsigned char)c.code, 0, 0);
        EXPECT_TRUE(*c.flag) << c.name << " pressed";
        if (c.special)
            specialInputUp(c.code, 0, 0);
        else
            onKeyUp((unsigned char)c.code, 0, 0);
        EXPECT_FALSE(*c.flag) << c.name << " released";
    }
}

TEST_F(Keyboard, CapitalPressesAndOtherKeysAreIgnored)
{
    for (unsigned char key : {'W', 'S', 'A', 'D', 'R', 'V', 'Z', 'X', 'q'})
        onKeyDown(key, 0, 0);
    specialInputDown(1, 0, 0); // F1
    for (const KeyCase &c : keyCases)
        EXPECT_FALSE(*c.flag) << c.name;
}

// Held in lower case, then Shift pressed: the release comes as the capital.
TEST_F(Keyboard, LetterReleasedWithShiftHeldClearsItsFlag)
{
    for (const KeyCase &c : keyCases) {
        // Arrows, space and Enter have no capital form, so they are passed over.
        if (c.special || c.code < 'a' || c.code > 'z')
            continue;
        onKeyDown((unsigned char)c.code, 0, 0);
        ASSERT_TRUE(*c.flag) << c.name;
        // Shifts the code from the lower-case range to the capitals: 'w' - 'a' + 'A' is 'W'.
        onKeyUp((unsigned char)(c.code - 'a' + 'A'), 0, 0);
        EXPECT_FALSE(*c.flag) << c.name << " released as a capital";
    }
}

// The flag does not count the keys that hold it: letting go of the arrow clears it although w is
// still down.
TEST_F(Keyboard, LetterAndArrowShareOneFlag)
{
    onKeyDown('w', 0, 0);
    specialInputDown(101, 0, 0);
    specialInputUp(101, 0, 0);
    EXPECT_FALSE(upPressed);
}

// The window's key callback ends the program on Esc's release (quitGame);
// the rules' callbacks take no part in it.
TEST_F(Keyboard, EscIsNoKeyOfPlayAndQuitEndsTheProgram)
{
    onKeyDown(27, 0, 0);
    onKeyUp(27, 0, 0);
    SUCCEED() << "Esc pressed and released does nothing in the rules";
    // The exit is checked in a child process, so the test program itself goes on.
    EXPECT_EXIT(quitGame(), ::testing::ExitedWithCode(0), "");
}

// The first keyFlags call leaves the press visible and sets the companion, the second clears the
// key flag because the companion is set, and the third drops the companion. A repeated press is
// then new again.
TEST_F(Keyboard, MenuEdgeSeesAHeldKeyInOneFrameOnly)
{
    onKeyDown('d', 0, 0);
    keyFlags();
    EXPECT_TRUE(rightPressed) << "first frame";
    keyFlags();
    EXPECT_FALSE(rightPressed) << "held: cleared in the next frame";
    keyFlags();
    EXPECT_FALSE(rightFlag) << "companion drops once the flag is seen clear";
    onKeyDown('d', 0, 0); // key repeat delivers a fresh press
    keyFlags();
    EXPECT_TRUE(rightPressed) << "repeat acts again";
}

// Here the caller keeps the companion flag and gives the key's state anew each frame. Held through
// frames 1 to 3, the key acts in frame 1; the release in frame 4 lets frame 5 act.
TEST_F(Keyboard, PlayOneShotActsOncePerPress)
{
    bool pressed = false, flag = false;
    const bool frames[] = {false, true, true, true, false, true, false, false, true};
    const bool actions[] = {false, true, false, false, false, true, false, false, true};
    // sizeof serves as the number of frames because a bool takes one byte here.
    for (size_t f = 0; f < sizeof frames; f++) {
        pressed = frames[f];
        EXPECT_EQ(keyOneShot(pressed, &flag), actions[f]) << "frame " << f;
    }
}

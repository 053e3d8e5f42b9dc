// The start menu: moving the highlight, changing the settings, starting a
// stage and ending the program, one menu frame at a time.
#include <gtest/gtest.h>

#include <string>

#include "frames.h"
#include "island.h"
#include "keyboard.h"
#include "reset.h"
#include "state.h"

namespace {

// Presses the keys named in `keys` (w s a d and e for Enter), runs one menu
// frame, then releases them and runs a frame so the next press counts.
void press(const std::string &keys)
{
    for (char c : keys)
        onKeyDown(c == 'e' ? 13 : (unsigned char)c, 0, 0);
    runFrame();
    for (char c : keys)
        onKeyUp(c == 'e' ? 13 : (unsigned char)c, 0, 0);
    if (onMenu)
        runFrame();
}

// Presses the keys one after another.
void pressEach(const std::string &keys)
{
    for (char c : keys)
        press(std::string(1, c));
}

int highlighted()
{
    int found = -1;
    for (int e = 0; e < 5; e++) {
        if (menuCurrent[e] == 1.0f) {
            EXPECT_EQ(found, -1) << "two entries highlighted";
            found = e;
        }
    }
    return found;
}

class Menu : public ::testing::Test {
protected:
    void SetUp() override { resetToProgramStart(); }
};

} // namespace

TEST_F(Menu, SettingsStepWithinTheirRanges)
{
    struct Case {
        const char *keys; // pressed one after another
        int entry, stage, time, time1, time2, speed;
    } cases[] = {
        {"", 0, 1, 30, 3, 0, 3},
        {"w", 0, 1, 30, 3, 0, 3},                 // Up on PLAY does nothing
        {"ad", 0, 1, 30, 3, 0, 3},                // nor Left and Right
        {"sd", 1, 2, 30, 3, 0, 3},
        {"sa", 1, 1, 30, 3, 0, 3},                // Left at 1 stays 1
        {"sdddddddddd", 1, 9, 30, 3, 0, 3},       // Right at 9 stays 9
        {"ssd", 2, 1, 45, 4, 5, 3},
        {"ssdd", 2, 1, 60, 6, 0, 3},
        {"ssddd", 2, 1, 60, 6, 0, 3},             // Right at 60 stays 60
        {"ssdda", 2, 1, 45, 4, 5, 3},
        {"ssddaa", 2, 1, 30, 3, 0, 3},
        {"ssa", 2, 1, 30, 3, 0, 3},               // Left at 30 stays 30
        {"sssa", 3, 1, 30, 3, 0, 2},
        {"sssaaa", 3, 1, 30, 3, 0, 1},            // Left at 1 stays 1
        {"sssd", 3, 1, 30, 3, 0, 3},              // Right at 3 stays 3
        {"sssss", 4, 1, 30, 3, 0, 3},             // Down on EXIT does nothing
        {"ssssw", 3, 1, 30, 3, 0, 3},             // Up on EXIT leads to GAME SPEED
        {"ssssswwwww", 0, 1, 30, 3, 0, 3},
        {"sddsw", 1, 3, 30, 3, 0, 3},
    };
    for (const Case &c : cases) {
        resetToProgramStart();
        pressEach(c.keys);
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(highlighted(), c.entry);
        EXPECT_EQ(gameStage, c.stage);
        EXPECT_EQ(gameTime, c.time);
        EXPECT_EQ(gameTime1, c.time1);
        EXPECT_EQ(gameTime2, c.time2);
        EXPECT_EQ(gameSpeed, c.speed);
        EXPECT_TRUE(onMenu);
    }
}

TEST_F(Menu, UpAndDownTogetherHighlightBothNeighbours)
{
    pressEach("ss"); // GAME TIME
    press("ws");
    EXPECT_EQ(menuCurrent[1], 1.0f);
    EXPECT_EQ(menuCurrent[2], 0.0f);
    EXPECT_EQ(menuCurrent[3], 1.0f);
    // The upper one handles the keys; the lower stays white until the
    // highlight passes through it.
    press("s");
    EXPECT_EQ(menuCurrent[1], 0.0f);
    EXPECT_EQ(menuCurrent[2], 1.0f);
    EXPECT_EQ(menuCurrent[3], 1.0f);
    press("s");
    EXPECT_EQ(highlighted(), 3) << "the highlight has reached it: one entry again";
}

TEST_F(Menu, HoldingAKeyStepsOnceThenOnceForEachRepeat)
{
    press("s");
    onKeyDown('d', 0, 0);
    runFrames(5);
    EXPECT_EQ(gameStage, 2);
    onKeyDown('d', 0, 0); // the toolkit's key repeat
    runFrame();
    EXPECT_EQ(gameStage, 3);
}

TEST_F(Menu, EnterOnPlayStartsTheStageWithItsSettings)
{
    TempDir dir;
    writeStageMaps(dir.path(), 2, {"~~~~~", "~P.E~", "~~~~~"});
    gameStage = 2;
    gameSpeed = 1;
    gameTime = 45;
    testing::internal::CaptureStdout();
    press("e");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(onMenu);
    EXPECT_EQ(out, "\n\nMAPA INFERIOR..................OK\n\nMAPA SUPERIOR..................OK");
    EXPECT_EQ(timer, 45);
    EXPECT_EQ(fpsSpeed, 11);
    EXPECT_EQ(enemiesAlive, 1);
    EXPECT_EQ(highlighted(), 0);
}

TEST_F(Menu, EnterWithDownOnPlayStartsAndLeavesGameStageHighlighted)
{
    TempDir dir;
    writeStageMaps(dir.path(), 1, {"~~~~~", "~P.E~", "~~~~~"});
    testing::internal::CaptureStdout();
    press("es");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(onMenu);
    EXPECT_EQ(highlighted(), 1);
}

TEST_F(Menu, EnterDoesNothingOnTheSettings)
{
    pressEach("sesese");
    EXPECT_TRUE(onMenu);
    EXPECT_EQ(highlighted(), 3);
}

TEST_F(Menu, EnterOnExitEndsTheProgram)
{
    pressEach("ssss");
    EXPECT_EXIT(press("e"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(press("we"), ::testing::ExitedWithCode(0), "") << "Up with Enter still exits";
}

TEST_F(Menu, NoHighlightMeansNoKeysHandled)
{
    menuCurrent[0] = 0.0f;
    press("sde");
    EXPECT_TRUE(onMenu);
    EXPECT_EQ(gameStage, 1);
    EXPECT_EQ(highlighted(), -1);
}

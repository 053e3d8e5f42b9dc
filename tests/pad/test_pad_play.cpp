// Whole stretches of play with a pad alone: from the menu into a stage, and
// stage 1 of the committed data won.
#include <gtest/gtest.h>


#include "autoplayer.h"
#include "frames.h"
#include "gamepad.h"
#include "island.h"
#include "pad_support.h"
#include "random.h"
#include "reset.h"
#include "stage.h"
#include "state.h"

namespace {

int cracks()
{
    int n = 0;
    for (int r = 0; r < GRID_SIZE; r++)
        for (int c = 0; c < GRID_SIZE; c++)
            n += lowerGrid[r][c] == GROUND_CRACK;
    return n;
}

// Runs frames until done() holds; false when it still fails after limit frames.
bool framesUntil(bool (*done)(), int limit, void (*run)() = frame)
{
    for (int f = 0; f < limit; f++) {
        run();
        if (done())
            return true;
    }
    return false;
}

// The game's frame without its pictures, for long stretches on the way to
// what a test is about: the pad poll, then the headless frame driver.
void frameWithoutPictures()
{
    gamepadPoll();
    runFrame();
}

class PadPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        gamepadPoll();
        resetToProgramStart();
    }
};

} // namespace

// The press of the south button that confirms PLAY is still held when play
// begins; walking onto the hole with it held cracks nothing. Only a new
// press cracks. The menu is reached by losing a stage, whose countdown
// leaves the crack's latch ready to fire, as a player would meet it.
TEST_F(PadPlay, PressCarriedFromTheMenuDoesNotCrack)
{
    TempDir dir;
    writeStageMaps(dir.path(), 1, {"~~~~~~~~~~", "~E#......~", "~#.......~", "~P.O.....~", "~~~~~~~~~~"});
    ::testing::internal::CaptureStdout();
    beginStage(1);
    VirtualPad pad;
    pad.stick(0, 32767);  // backward into the sea
    ASSERT_TRUE(framesUntil([] { return fellWater; }, 200, frameWithoutPictures));
    pad.stick(0, 0);
    ASSERT_TRUE(framesUntil([] { return onMenu; }, 300, frameWithoutPictures));
    frame();
    ASSERT_TRUE(spaceFlag) << "the countdown left the crack ready for a press";

    pad.press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(framesUntil([] { return !onMenu; }, 2)) << "the south button confirms PLAY";
    pad.stick(0, -32768);
    pad.press(SDL_CONTROLLER_BUTTON_X);
    ASSERT_TRUE(framesUntil([] { return onHole; }, 200));
    pad.stick(0, 0);
    pad.release(SDL_CONTROLLER_BUTTON_X);
    frames(30);
    EXPECT_TRUE(onHole);
    EXPECT_EQ(0, cracks()) << "the press carried from the menu cracked";

    pad.release(SDL_CONTROLLER_BUTTON_A);
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    frame();
    ::testing::internal::GetCapturedStdout();
    EXPECT_GT(cracks(), 0) << "a new press cracks";
}

namespace {

VirtualPad *hands = nullptr;

void padHold(unsigned char key)
{
    switch (key) {
    case 'w': hands->stick(0, -32768); break;
    case 'r': hands->press(SDL_CONTROLLER_BUTTON_X); break;
    case 'a': hands->press(SDL_CONTROLLER_BUTTON_DPAD_LEFT); break;
    case 'd': hands->press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); break;
    case ' ': hands->press(SDL_CONTROLLER_BUTTON_A); break;
    default: FAIL() << "no pad control for key " << (int)key;
    }
}

void padRelease(unsigned char key)
{
    switch (key) {
    case 'w': hands->stick(0, 0); break;
    case 'r': hands->release(SDL_CONTROLLER_BUTTON_X); break;
    case 'a': hands->release(SDL_CONTROLLER_BUTTON_DPAD_LEFT); break;
    case 'd': hands->release(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); break;
    case ' ': hands->release(SDL_CONTROLLER_BUTTON_A); break;
    default: FAIL() << "no pad control for key " << (int)key;
    }
}

void tap(VirtualPad &pad, SDL_GameControllerButton button)
{
    pad.press(button);
    frame();
    pad.release(button);
    frame();
}

// The island as the play left it.
struct Outcome {
    bool won;
    int ground[GRID_SIZE][GRID_SIZE];
    float x, z;
    int timer;
};

Outcome outcome(bool won)
{
    Outcome o;
    o.won = won;
    for (int r = 0; r < GRID_SIZE; r++)
        for (int c = 0; c < GRID_SIZE; c++)
            o.ground[r][c] = lowerGrid[r][c];
    o.x = posX;
    o.z = posZ;
    o.timer = timer;
    return o;
}

const unsigned SEED = 7;
const int LIMIT = 60 * FRAMES_PER_SECOND + 10;

} // namespace

// Stage 1 of the committed data, the menu set and the stage played with the
// pad alone, frame by frame through the game's display callback, ends as the
// same play on the keyboard does: won, with the same island left.
TEST_F(PadPlay, StageOneWonWithThePadAlone)
{
    ::testing::internal::CaptureStdout();

    gameTime = 60;
    gameTime1 = 6;
    gameTime2 = 0;
    onMenu = false;
    stageInit();
    randomSeed(SEED);
    Outcome keyboard = outcome(autoplay(LIMIT, {holdKey, releaseKey, runFrame}));

    resetToProgramStart();
    VirtualPad pad;
    // GAME TIME to 60, back up to PLAY, confirm.
    for (SDL_GameControllerButton button :
         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
          SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP})
        tap(pad, button);
    EXPECT_EQ(60, gameTime);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    frame();
    ASSERT_FALSE(onMenu) << "PLAY confirmed";
    EXPECT_EQ(1, gameStage);
    randomSeed(SEED);
    hands = &pad;
    Outcome played = outcome(autoplay(LIMIT, {padHold, padRelease, frame}));
    hands = nullptr;

    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(keyboard.won) << "seed " << SEED << " wins stage 1 on the keyboard";
    EXPECT_TRUE(played.won);
    EXPECT_EQ(keyboard.x, played.x);
    EXPECT_EQ(keyboard.z, played.z);
    EXPECT_EQ(keyboard.timer, played.timer);
    for (int r = 0; r < GRID_SIZE; r++)
        for (int c = 0; c < GRID_SIZE; c++)
            EXPECT_EQ(keyboard.ground[r][c], played.ground[r][c]) << "cell " << r << ", " << c;
}

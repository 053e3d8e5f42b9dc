// Gamepads in the running game: SDL's virtual joysticks plugged into the
// game's controller layer, each frame the game's own display callback.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frames.h"
#include "gamepad.h"
#include "island.h"
#include "pad_support.h"
#include "reset.h"
#include "state.h"

namespace {

// The player in the open, facing the sea four cells ahead (+Z, to the
// right); the one enemy boxed in by water and obstacles, so the stage stays
// undecided and nobody touches the player.
const Island FIELD = {
    "~~~~~~~~~~",
    "~E#......~",
    "~#.......~",
    "~....P...~",
    "~~~~~~~~~~",
};

// The names of the key flags that are up, in a fixed order.
std::string heldFlags()
{
    const struct {
        const char *name;
        const bool *flag;
    } flags[] = {
        {"up", &upPressed}, {"down", &downPressed}, {"left", &leftPressed}, {"right", &rightPressed},
        {"run", &running},  {"space", &spacePressed}, {"v", &vPressed},     {"z", &zPressed},
        {"x", &xPressed},   {"enter", &enterPressed},
    };
    std::string held;
    for (const auto &f : flags) {
        if (*f.flag)
            held += held.empty() ? f.name : std::string(" ") + f.name;
    }
    return held;
}

// How far the player moved during the next n frames.
float walked(int n)
{
    float x = posX, z = posZ;
    frames(n);
    return std::hypot(posX - x, posZ - z);
}

int highlighted()
{
    for (int entry = 0; entry < 5; entry++) {
        if (menuCurrent[entry] == 1.0f)
            return entry;
    }
    return -1;
}

class Pad : public ::testing::Test {
protected:
    // The previous test's pads are gone: one poll lets go of them.
    void SetUp() override
    {
        gamepadPoll();
        resetToProgramStart();
    }
};

// One control of a pad: a button, or an axis pushed to a value.
struct Control {
    const char *name;
    int button;                   // -1: the axis below
    SDL_GameControllerAxis axis;
    int value;
    const char *flags;            // the key flags it holds
};

const int NO_BUTTON = -1;

const Control layout[] = {
    {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_INVALID, 0, "up"},
    {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_INVALID, 0, "down"},
    {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_INVALID, 0, "left"},
    {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_INVALID, 0, "right"},
    {"left stick up", NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTY, -32768, "up"},
    {"left stick down", NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTY, 32767, "down"},
    {"left stick left", NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTX, -32768, "left"},
    {"left stick right", NO_BUTTON, SDL_CONTROLLER_AXIS_LEFTX, 32767, "right"},
    {"south (A)", SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0, "space enter"},
    {"west (X)", SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_AXIS_INVALID, 0, "run"},
    {"north (Y)", SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_AXIS_INVALID, 0, "v"},
    {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_AXIS_INVALID, 0, "z"},
    {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_AXIS_INVALID, 0, "x"},
    {"Start", SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_AXIS_INVALID, 0, "enter"},
    {"east (B)", SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_AXIS_INVALID, 0, ""},
    {"Back", SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_AXIS_INVALID, 0, ""},
    {"Guide", SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_AXIS_INVALID, 0, ""},
    {"left stick pressed", SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_AXIS_INVALID, 0, ""},
    {"right stick pressed", SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_AXIS_INVALID, 0, ""},
    {"misc", SDL_CONTROLLER_BUTTON_MISC1, SDL_CONTROLLER_AXIS_INVALID, 0, ""},
    {"paddle", SDL_CONTROLLER_BUTTON_PADDLE1, SDL_CONTROLLER_AXIS_INVALID, 0, ""},
    {"right stick left", NO_BUTTON, SDL_CONTROLLER_AXIS_RIGHTX, -32768, ""},
    {"right stick up", NO_BUTTON, SDL_CONTROLLER_AXIS_RIGHTY, -32768, ""},
    {"left trigger", NO_BUTTON, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, ""},
    {"right trigger", NO_BUTTON, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, ""},
};

void push(VirtualPad &pad, const Control &c)
{
    if (c.button == NO_BUTTON)
        pad.axis(c.axis, c.value);
    else
        pad.press(c.button);
}

void letGo(VirtualPad &pad, const Control &c)
{
    if (c.button == NO_BUTTON)
        pad.axis(c.axis, 0);
    else
        pad.release(c.button);
}

} // namespace

// Every control of the standard layout, held through a play frame and let
// go through the next: the flags the rules then read.
TEST_F(Pad, LayoutHoldsTheKeyboardsFlags)
{
    beginPlay(FIELD);
    VirtualPad pad;
    frame();
    ASSERT_EQ(1, gamepadCount());
    for (const Control &c : layout) {
        SCOPED_TRACE(c.name);
        push(pad, c);
        frame();
        EXPECT_EQ(c.flags, heldFlags());
        letGo(pad, c);
        frame();
        EXPECT_EQ("", heldFlags());
    }
}

// On EXIT every control that does not confirm leaves the game running and on
// the menu: nothing on a pad quits.
TEST_F(Pad, NothingButTheMenusExitQuits)
{
    VirtualPad pad;
    for (const Control &c : layout) {
        if (std::string(c.flags).find("enter") != std::string::npos)
            continue;
        SCOPED_TRACE(c.name);
        for (float &weight : menuCurrent)
            weight = 0.0f;
        menuCurrent[4] = 1.0f;
        push(pad, c);
        frames(2);
        letGo(pad, c);
        frames(2);
        EXPECT_TRUE(onMenu);
    }
}

// The stick engages at STICK_PRESS and lets go below STICK_RELEASE: a stick
// resting near either edge keeps its state.
TEST_F(Pad, StickHasADeadZoneWithHysteresis)
{
    beginPlay(FIELD);
    VirtualPad pad;
    const struct {
        int y;
        bool up;
    } steps[] = {
        {-STICK_RELEASE, false},     {-(STICK_PRESS - 1), false}, {-STICK_PRESS, true},
        {-(STICK_PRESS - 1), true},  {-STICK_RELEASE, true},      {-(STICK_RELEASE - 1), false},
        {-(STICK_PRESS - 1), false}, {-32768, true},              {0, false},
    };
    for (const auto &step : steps) {
        pad.stick(0, step.y);
        frame();
        EXPECT_EQ(step.up, upPressed) << "stick at " << step.y;
    }
}

// A stick trembling across the dead zone's edge moves the menu's highlight
// once, as one held key does.
TEST_F(Pad, StickRestingAtTheEdgeStepsTheMenuOnce)
{
    VirtualPad pad;
    for (int f = 0; f < 40; f++) {
        pad.stick(0, f % 2 ? STICK_PRESS + 200 : STICK_PRESS - 200);
        frame();
    }
    EXPECT_EQ(1, highlighted()) << "from PLAY one step down to GAME STAGE";
    EXPECT_EQ(0.0f, menuCurrent[2]);
}

// A flag is held while either device holds it; each lets go of its own hold.
TEST_F(Pad, KeyboardAndPadHoldTheSameFlag)
{
    const struct {
        const char *name;
        bool keyboardLetsGoFirst;
    } orders[] = {{"key released first", true}, {"pad released first", false}};
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        beginPlay(FIELD);
        VirtualPad pad;
        holdKey('w');
        pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
        EXPECT_GT(walked(2), 0.09f);
        if (order.keyboardLetsGoFirst)
            releaseKey('w');
        else
            pad.release(SDL_CONTROLLER_BUTTON_DPAD_UP);
        EXPECT_GT(walked(2), 0.09f) << "the other device still holds up";
        if (order.keyboardLetsGoFirst)
            pad.release(SDL_CONTROLLER_BUTTON_DPAD_UP);
        else
            releaseKey('w');
        frame();
        EXPECT_FALSE(upPressed);
        EXPECT_EQ(0.0f, walked(5));
    }
}

// A pad unplugged while running toward the sea lets go of its flags: the
// plum stops a step from the shore instead of running on into the water.
TEST_F(Pad, UnpluggedWhileWalkingStops)
{
    beginPlay({"~~~~~~~~", "~E#....~", "~#.....~", "~.....P~", "~~~~~~~~"});
    VirtualPad pad;
    pad.stick(0, -32768);
    pad.press(SDL_CONTROLLER_BUTTON_X);
    EXPECT_NEAR(1.0f, walked(10), 0.11f) << "running";
    pad.unplug();
    frame();
    EXPECT_EQ(0, gamepadCount());
    EXPECT_EQ("", heldFlags());
    EXPECT_EQ(0.0f, walked(40));
    EXPECT_FALSE(fellWater);
}

// A pad plugged in during play works in the first frame after.
TEST_F(Pad, PluggedInMidStageWorksAtOnce)
{
    beginPlay(FIELD);
    EXPECT_EQ(0.0f, walked(30));
    VirtualPad pad;
    pad.stick(0, -32768);
    EXPECT_NEAR(0.05f, walked(1), 1e-4f);
    EXPECT_EQ(1, gamepadCount());
}

// Two pads are two devices: each holds flags of its own.
TEST_F(Pad, TwoPadsBothWork)
{
    beginPlay(FIELD);
    VirtualPad first, second;
    frame();
    EXPECT_EQ(2, gamepadCount());
    first.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_GT(walked(2), 0.09f);
    second.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    frame();
    second.release(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_GT(walked(2), 0.09f) << "the first pad still holds up";
    int mode = camMode;
    second.press(SDL_CONTROLLER_BUTTON_Y);
    frame();
    EXPECT_EQ((mode + 1) % 3, camMode) << "the second pad changes the camera";
    second.unplug();
    EXPECT_GT(walked(2), 0.09f) << "unplugging the second pad leaves the first one's hold";
    first.release(SDL_CONTROLLER_BUTTON_DPAD_UP);
    frame();
    EXPECT_EQ(0.0f, walked(3));
}

// The pad layout as a page reads it: buttons by their number in the
// browser's standard mapping, axes from -1 to 1 with y growing downward.
// The SDL tests cannot see a button numbered wrongly for the page, nor a
// slot the desktop never fills.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gamepad.h"
#include "holds.h"
#include "pad_layout.h"
#include "reset.h"
#include "state.h"

namespace {

// The names of the key flags the device holds, in KeyFlag order.
std::string flagsOf(int device)
{
    const char *const names[KEY_FLAG_COUNT] = {"up", "down", "left", "right", "run",
                                               "space", "v", "z", "x", "enter"};
    std::string held;
    for (int flag = 0; flag < KEY_FLAG_COUNT; flag++) {
        if (keyHolders[flag] & (1u << device))
            held += held.empty() ? names[flag] : std::string(" ") + names[flag];
    }
    return held;
}

PadReading stickReading(double x, double y)
{
    PadReading reading;
    reading.stickX = padAxisFromUnit(x);
    reading.stickY = padAxisFromUnit(y);
    return reading;
}

class PadLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        gamepadPoll();
        resetToProgramStart();
    }

    void TearDown() override
    {
        for (int slot = 0; slot < PAD_SLOTS; slot++)
            releaseDevice(deviceOfPadSlot(slot));
    }
};

} // namespace

// Each button of the standard mapping, by the browser's number, held by a
// pad in each slot and let go at the next reading.
TEST_F(PadLayout, StandardButtonsHoldTheirFlags)
{
    const char *const flags[] = {
        "space enter", "", "run", "v",  // south, east, west, north
        "z", "x", "", "",               // shoulders, triggers
        "", "enter", "", "",            // back, start, stick presses
        "up", "down", "left", "right",  // d-pad
        "",                             // home
    };
    static_assert(sizeof flags / sizeof flags[0] == PAD_BUTTON_COUNT, "one entry per button");
    for (int slot = 0; slot < PAD_SLOTS; slot++) {
        PadHolds holds;
        for (int button = 0; button < PAD_BUTTON_COUNT; button++) {
            SCOPED_TRACE("slot " + std::to_string(slot) + ", button " + std::to_string(button));
            PadReading reading;
            reading.buttons = 1u << button;
            applyPadReading(slot, holds, reading);
            EXPECT_EQ(flags[button], flagsOf(deviceOfPadSlot(slot)));
            applyPadReading(slot, holds, PadReading());
            EXPECT_EQ("", flagsOf(deviceOfPadSlot(slot)));
        }
    }
}

// Every slot is a device of its own, neither the keyboard nor the touch
// controls: all of them hold up at once, and up comes down only when the
// last lets go.
TEST_F(PadLayout, EverySlotIsADeviceOfItsOwn)
{
    PadHolds holds[PAD_SLOTS];
    PadReading up;
    up.buttons = 1u << PAD_DPAD_UP;
    for (int slot = 0; slot < PAD_SLOTS; slot++)
        applyPadReading(slot, holds[slot], up);
    const unsigned everyDevice = (1u << DEVICE_COUNT) - 1;
    EXPECT_EQ(everyDevice & ~(1u << DEVICE_KEYBOARD) & ~(1u << DEVICE_TOUCH), keyHolders[FLAG_UP]);
    for (int slot = 0; slot < PAD_SLOTS; slot++) {
        EXPECT_TRUE(upPressed) << "before slot " << slot << " lets go";
        applyPadReading(slot, holds[slot], PadReading());
    }
    EXPECT_FALSE(upPressed);
    EXPECT_EQ(0u, keyHolders[FLAG_UP]);
}

// The ends and the middle of the unit scale land on SDL's.
TEST_F(PadLayout, UnitAxesOnTheSticksScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double unit;
        int scaled;
    } cases[] = {
        {-1.0, -32768}, {1.0, 32767},     {0.0, 0},           {-0.5, -16384}, {0.5, 16384},
        {-3.0, -32768}, {3.0, 32767},     {-infinity, -32768}, {infinity, 32767}, {nan, 0},
        {1e-6, 0},      {-1e-6, 0},       {-0.75, -24576},    {0.75, 24575},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.scaled, padAxisFromUnit(c.unit)) << "axis at " << c.unit;
}

// A stick read from the unit scale, y growing downward: each direction, the
// diagonals, and the dead zone between, each from a stick at rest.
TEST_F(PadLayout, UnitStickDirections)
{
    const double press = (double)STICK_PRESS / PAD_AXIS_MAX;
    const struct {
        double x, y;
        const char *flags;
    } cases[] = {
        {0, -1, "up"},           {0, 1, "down"},        {-1, 0, "left"},         {1, 0, "right"},
        {-0.7, -0.7, "up left"}, {0.7, 0.7, "down right"}, {0, press, "down"}, {-press, 0, "left"},
        {0, press - 0.01, ""},   {press - 0.01, 0, ""}, {0.2, -0.2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("stick at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        PadHolds holds;
        applyPadReading(0, holds, stickReading(c.x, c.y));
        EXPECT_EQ(c.flags, flagsOf(deviceOfPadSlot(0)));
        applyPadReading(0, holds, stickReading(0, 0));
        EXPECT_EQ("", flagsOf(deviceOfPadSlot(0)));
    }
}

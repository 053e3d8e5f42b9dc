#include "pad_layout.h"

#include <cmath>

namespace {

// The south button is space, the crack, and Enter, which confirms on the
// menu; play reads no Enter and the menu no space. A press carried from the
// menu into play does not crack: the crack's edge detection sees it in the
// first play frame and waits for a release.
const struct {
    PadButton button;
    KeyFlag flag;
} buttonLayout[] = {
    {PAD_SOUTH, FLAG_SPACE},
    {PAD_SOUTH, FLAG_ENTER},
    {PAD_DPAD_UP, FLAG_UP},
    {PAD_DPAD_DOWN, FLAG_DOWN},
    {PAD_DPAD_LEFT, FLAG_LEFT},
    {PAD_DPAD_RIGHT, FLAG_RIGHT},
    {PAD_WEST, FLAG_RUN},
    {PAD_NORTH, FLAG_V},
    {PAD_LEFT_SHOULDER, FLAG_Z},
    {PAD_RIGHT_SHOULDER, FLAG_X},
    {PAD_START, FLAG_ENTER},
};

// The stick's four directions, in the order of PadHolds::stick.
const KeyFlag stickFlags[4] = {FLAG_UP, FLAG_DOWN, FLAG_LEFT, FLAG_RIGHT};

// A stick direction engages at STICK_PRESS and lets go below STICK_RELEASE.
bool stickEngaged(bool engaged, int amount)
{
    return engaged ? amount >= STICK_RELEASE : amount >= STICK_PRESS;
}

unsigned stickFlagsHeld(PadHolds &holds, int x, int y)
{
    const int amounts[4] = {-y, y, -x, x};
    unsigned held = 0;
    for (int d = 0; d < 4; d++) {
        holds.stick[d] = stickEngaged(holds.stick[d], amounts[d]);
        if (holds.stick[d])
            held |= 1u << stickFlags[d];
    }
    return held;
}

unsigned buttonFlagsHeld(unsigned buttons)
{
    unsigned held = 0;
    for (const auto &entry : buttonLayout) {
        if (buttons & (1u << entry.button))
            held |= 1u << entry.flag;
    }
    return held;
}

} // namespace

int deviceOfPadSlot(int slot)
{
    return DEVICE_KEYBOARD + 1 + slot;
}

void applyPadReading(int slot, PadHolds &holds, const PadReading &reading)
{
    unsigned held = stickFlagsHeld(holds, reading.stickX, reading.stickY) | buttonFlagsHeld(reading.buttons);
    for (int flag = 0; flag < KEY_FLAG_COUNT; flag++) {
        unsigned bit = 1u << flag;
        if ((held ^ holds.flags) & bit)
            holdKeyFlag(deviceOfPadSlot(slot), (KeyFlag)flag, (held & bit) != 0);
    }
    holds.flags = held;
}

int padAxisFromUnit(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -1.0)
        return PAD_AXIS_MIN;
    if (value >= 1.0)
        return PAD_AXIS_MAX;
    // Each half of the scale has its own length: -1 is -32768, 1 is 32767.
    return (int)std::lround(value < 0 ? value * -PAD_AXIS_MIN : value * PAD_AXIS_MAX);
}

// What a pad means, whichever layer reads it: SDL's game controllers on the
// desktop, the browser's Gamepad API in a page. Both give every common pad
// the same layout, so each source only names its buttons as the logical
// ones below and hands over one reading of the pad a frame; the flags it
// holds follow from here (the table in gamepad.h).
#ifndef TREMORANT_PAD_LAYOUT_H
#define TREMORANT_PAD_LAYOUT_H

#include "gamepad.h"
#include "holds.h"

// A pad's buttons by where they sit, numbered as the browser's "standard"
// mapping numbers them, so that a page takes button i for PadButton i.
enum PadButton {
    PAD_SOUTH,           // A on an Xbox pad
    PAD_EAST,            // B
    PAD_WEST,            // X
    PAD_NORTH,           // Y
    PAD_LEFT_SHOULDER,
    PAD_RIGHT_SHOULDER,
    PAD_LEFT_TRIGGER,
    PAD_RIGHT_TRIGGER,
    PAD_BACK,
    PAD_START,
    PAD_LEFT_STICK_PRESS,
    PAD_RIGHT_STICK_PRESS,
    PAD_DPAD_UP,
    PAD_DPAD_DOWN,
    PAD_DPAD_LEFT,
    PAD_DPAD_RIGHT,
    PAD_HOME,
    PAD_BUTTON_COUNT
};

// The left stick's axes run over SDL's scale, from PAD_AXIS_MIN to
// PAD_AXIS_MAX, y growing downward.
enum { PAD_AXIS_MIN = -32768, PAD_AXIS_MAX = 32767 };

// One reading of a pad.
struct PadReading {
    unsigned buttons = 0;  // bit b down for PadButton b
    int stickX = 0;
    int stickY = 0;
};

// What a pad holds from one reading to the next.
struct PadHolds {
    unsigned flags = 0;    // bit f for KeyFlag f
    bool stick[4] = {};    // the left stick engaged up, down, left, right
};

// The device that the pad in a slot (0 to PAD_SLOTS - 1) holds flags as.
int deviceOfPadSlot(int slot);

// Sets the flags the reading holds for the pad in slot and lets go of the
// ones it held at the last reading and no longer does.
void applyPadReading(int slot, PadHolds &holds, const PadReading &reading);

// An axis reported from -1 to 1 on the stick's scale; beyond either end it
// counts as the end, and a value that is no number as the rest position.
int padAxisFromUnit(double value);

#endif

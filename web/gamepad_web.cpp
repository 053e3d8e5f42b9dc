// The page's pads, through the browser's Gamepad API. Only a pad the browser
// reports in its "standard" mapping is read: its buttons are numbered as
// PadButton, and any other mapping says nothing of where a button sits.
// There is no controller database; the browser has its own.
//
// A pad's slot is its index in the browser's list of pads, which stays the
// same while the pad is connected; a pad at an index of PAD_SLOTS or more is
// not read.
#include "gamepad.h"

#include <emscripten/html5.h>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "holds.h"
#include "pad_layout.h"

namespace {

struct WebPad {
    bool read;  // it was read at the last poll
    PadHolds holds;
};

bool padsOn = false;
WebPad pads[PAD_SLOTS];

bool standardMapping(const EmscriptenGamepadEvent &state)
{
    return strncmp(state.mapping, "standard", sizeof state.mapping) == 0;
}

// Whether the browser reports a connected pad in the standard mapping at
// index, whose state it then leaves in state.
bool readableState(int index, EmscriptenGamepadEvent &state)
{
    return emscripten_get_gamepad_status(index, &state) == EMSCRIPTEN_RESULT_SUCCESS && state.connected &&
           standardMapping(state);
}

PadReading readingOf(const EmscriptenGamepadEvent &state)
{
    PadReading reading;
    const int buttons = std::min({state.numButtons, (int)std::size(state.digitalButton), (int)PAD_BUTTON_COUNT});
    for (int b = 0; b < buttons; b++) {
        if (state.digitalButton[b])
            reading.buttons |= 1u << b;
    }
    const int axes = std::min(state.numAxes, (int)std::size(state.axis));
    if (axes > 1) {
        reading.stickX = padAxisFromUnit(state.axis[0]);
        reading.stickY = padAxisFromUnit(state.axis[1]);
    }
    return reading;
}

void letGoOfSlot(int slot)
{
    releaseDevice(deviceOfPadSlot(slot));
    pads[slot] = WebPad();
}

// The pads the browser reports now: none where it cannot tell.
int padsReported()
{
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return 0;
    const int count = emscripten_get_num_gamepads();
    return count > 0 ? std::min(count, (int)PAD_SLOTS) : 0;
}

} // namespace

void gamepadOpen()
{
    padsOn = true;
}

void gamepadPoll()
{
    if (!padsOn)
        return;
    const int reported = padsReported();
    for (int slot = 0; slot < PAD_SLOTS; slot++) {
        EmscriptenGamepadEvent state;
        if (slot < reported && readableState(slot, state)) {
            pads[slot].read = true;
            applyPadReading(slot, pads[slot].holds, readingOf(state));
        } else if (pads[slot].read) {
            letGoOfSlot(slot);
        }
    }
}

void gamepadClose()
{
    if (!padsOn)
        return;
    for (int slot = 0; slot < PAD_SLOTS; slot++)
        letGoOfSlot(slot);
    padsOn = false;
}

int gamepadCount()
{
    int count = 0;
    for (const WebPad &pad : pads)
        count += pad.read;
    return count;
}

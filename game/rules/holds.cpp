/*
 * Keeps a mask of holding devices for each key flag and sets the rules' own variable from it.
 * flagVariables must stay in the order of KeyFlag, which indexes both arrays.
 */
#include "holds.h"

#include "state.h"

unsigned keyHolders[KEY_FLAG_COUNT];

static bool *const flagVariables[KEY_FLAG_COUNT] = {
    &upPressed, &downPressed, &leftPressed, &rightPressed, &running,
    &spacePressed, &vPressed, &zPressed, &xPressed, &enterPressed,
};

void holdKeyFlag(int device, KeyFlag flag, bool down)
{
    // An unlisted key arrives as KEY_FLAG_COUNT and stops here, before it can index past the
    // arrays.
    if (device < 0 || device >= DEVICE_COUNT || flag < 0 || flag >= KEY_FLAG_COUNT)
        return;
    unsigned bit = 1u << device;
    if (down) {
        keyHolders[flag] |= bit;
        *flagVariables[flag] = true;
        return;
    }
    keyHolders[flag] &= ~bit;
    if (keyHolders[flag] == 0)
        *flagVariables[flag] = false;
}

void releaseDevice(int device)
{
    if (device < 0 || device >= DEVICE_COUNT)
        return;
    for (int flag = 0; flag < KEY_FLAG_COUNT; flag++) {
        if (keyHolders[flag] & (1u << device))
            holdKeyFlag(device, (KeyFlag)flag, false);
    }
}

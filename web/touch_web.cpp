// The page's touch controls (touch.js draws them over the picture) as a
// device of their own: a control holds its key flag while a finger is on it
// and lets go when the finger leaves it, exactly as a key held and let go,
// so the rules, their edge detection and a recording see no difference.
// The script calls these between frames, as the toolkit calls the key
// callbacks.
#include <emscripten.h>

#include "holds.h"
#include "replay.h"

extern "C" {

// flag is a KeyFlag's number; any other number is ignored.
EMSCRIPTEN_KEEPALIVE void touchHold(int flag, int down)
{
    if (flag >= 0 && flag < KEY_FLAG_COUNT)
        holdKeyFlag(DEVICE_TOUCH, (KeyFlag)flag, down != 0);
}

// Every finger is gone at once: the page lost the focus or was hidden.
EMSCRIPTEN_KEEPALIVE void touchLetGo()
{
    releaseDevice(DEVICE_TOUCH);
}

// The keys as a recording notes them now, whichever device holds them, for
// the page's script to compare one way of playing with another.
EMSCRIPTEN_KEEPALIVE unsigned touchHeldKeys()
{
    return heldKeys();
}
}

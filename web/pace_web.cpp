// The page's side of the clock's pace. The browser calls the display
// function at the display's own rate, which has nothing to do with the
// game's, and nothing waits between calls.
//
// The page's script may hold the game after a given frame, for tests and
// screenshots: Module.holdAtFrame, when set, is the last frame that runs,
// and its picture stays; Module.framesRun tells how many frames ran.
#include "pace_clock.h"

#include <emscripten.h>

long long paceSystemHoldFrame()
{
    return (long long)EM_ASM_DOUBLE({ return Module.holdAtFrame === undefined ? -1 : Module.holdAtFrame; });
}

void paceSystemFramesRan(long long frames)
{
    EM_ASM({ Module.framesRun = $0; }, (double)frames);
}

void paceSystemWaitUntil(double)
{
}

// The desktop's side of the clock's pace: the toolkit calls the display
// function again at once, so the call sleeps until the next frame is due.
#include "pace_clock.h"

#include "platform.h"

// Nothing holds the desktop's game.
long long paceSystemHoldFrame()
{
    return -1;
}

void paceSystemFramesRan(long long)
{
}

void paceSystemWaitUntil(double when)
{
    platformSleepUntil(when);
}

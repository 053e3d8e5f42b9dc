// The desktop's side of the clock's pace: the toolkit calls the display
// function again at once, so the call sleeps until the next frame is due.
#include "pace_clock.h"

#include "platform.h"

int paceSystemAllows(int wanted)
{
    return wanted;
}

void paceSystemWaitUntil(double when)
{
    platformSleepUntil(when);
}

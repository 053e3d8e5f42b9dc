// The desktop's pace: one frame a display call, then the frame's sleep of
// fpsSpeed milliseconds, skipped when a recording plays back at full speed.
#include "pace.h"

#include "platform.h"
#include "replay.h"
#include "state.h"

int paceFramesDue()
{
    return 1;
}

void paceFrameEnd()
{
    if (!replaySkipsSleep())
        platformSleep(fpsSpeed);
}

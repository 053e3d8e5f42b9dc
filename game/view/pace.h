// What paces the frames: one file per kind of main loop. On the desktop
// every display call is one frame followed by the frame's sleep; in a
// browser, which calls at the display's own rate, each call runs the
// frames that the time since the start calls for.
#ifndef TREMORANT_PACE_H
#define TREMORANT_PACE_H

// How many frames this display call runs; all but the last are not drawn.
int paceFramesDue();

// Called last in every display call, after the next one was requested.
void paceFrameEnd();

#endif

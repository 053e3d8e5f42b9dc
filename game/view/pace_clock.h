// The system's side of the clock's pace (pace_clock.cpp): one file per
// kind of main loop, pace_desktop.cpp and the page's pace_web.cpp.
#ifndef TREMORANT_PACE_CLOCK_H
#define TREMORANT_PACE_CLOCK_H

// The last frame that may run, counted from 0 at the first, or -1 when
// any may (the page's script may hold the game at a frame).
long long paceSystemHoldFrame();

// Told the number of frames run so far, after each frame.
void paceSystemFramesRan(long long frames);

// After a display call: waits until the clock reads when, where the
// program's loop calls again at once (the desktop); a browser calls at
// the display's own rate and nothing waits.
void paceSystemWaitUntil(double when);

#endif

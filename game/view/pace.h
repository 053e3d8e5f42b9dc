// What paces the frames of the display calls. Each program links one pace:
// the game's counts its frames from a monotonic clock (pace_clock.cpp, with
// the desktop's pace_desktop.cpp or the page's pace_web.cpp); programs that
// step the game themselves, a frame a call, link pace_stepped.cpp.
//
// A display call runs paceCallBegins, then a frame without drawing as long
// as paceRunsUndrawnFrame says so, then a drawn frame if paceDrawsFrame
// says so, and ends with paceCallEnds once the next call was requested.
#ifndef TREMORANT_PACE_H
#define TREMORANT_PACE_H

void paceCallBegins();
bool paceRunsUndrawnFrame();
bool paceDrawsFrame();
void paceCallEnds();

#endif

// The page's pace. The browser calls the display function at the display's
// own rate, which has nothing to do with the game's: the frames are counted
// from the time since the pace started, a frame every fpsSpeed milliseconds
// plus the drawing time of a desktop that runs 79 frames a second at the
// menu's first speed, 3, so a timer second lasts a second there; speeds 2
// and 1 sleep longer and run slower, as on that desktop. Only the last
// frame of a call is drawn. A recording played back at full speed runs a
// fixed number of frames a call.
//
// The page's script may hold the game after a given frame, for tests and
// screenshots: Module.holdAtFrame, when set, is the last frame that runs,
// and its picture stays; Module.framesRun tells how many frames ran.
#include "pace.h"

#include <emscripten.h>

#include "replay.h"
#include "state.h"

namespace {

const double DRAWING_MILLISECONDS = 1000.0 / 79 - 1;
// A call that comes late (the first pictures of a kind cost the browser
// its shaders) runs the frames it missed, so the timer and the sound keep
// their time; after the page was hidden, the backlog beyond a second is
// dropped rather than run all at once.
const double MOST_MILLISECONDS_A_CALL = 1000;
const int FAST_FRAMES_A_CALL = 100;

double origin;           // when frame 0 was due
long long framesCounted;  // frames due since origin, run or dropped
int originSpeed = -1;    // the fpsSpeed the count was started with

// The frames the page's script lets run out of wanted, and the count it reads.
int heldFrames(int wanted)
{
    static long long framesRun;
    const long long hold = EM_ASM_DOUBLE({ return Module.holdAtFrame === undefined ? -1 : Module.holdAtFrame; });
    if (hold >= 0 && framesRun + wanted > hold)
        wanted = hold > framesRun ? (int)(hold - framesRun) : 0;
    framesRun += wanted;
    EM_ASM({ Module.framesRun = $0; }, (double)framesRun);
    return wanted;
}

int framesDue()
{
    if (replaySkipsSleep())
        return FAST_FRAMES_A_CALL;
    const double now = emscripten_get_now();
    const double period = fpsSpeed + DRAWING_MILLISECONDS;
    // A new speed starts a new count, its first frame due at once.
    if (fpsSpeed != originSpeed) {
        originSpeed = fpsSpeed;
        origin = now;
        framesCounted = 0;
    }
    const long long due = (long long)((now - origin) / period) + 1;
    const long long frames = due - framesCounted;
    framesCounted = due;
    const int most = (int)(MOST_MILLISECONDS_A_CALL / period);
    return frames < most ? (int)frames : most;
}

} // namespace

int paceFramesDue()
{
    return heldFrames(framesDue());
}

void paceFrameEnd()
{
}

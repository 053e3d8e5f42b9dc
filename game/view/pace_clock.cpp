// The game's pace on every system: frames are counted from a monotonic
// clock, whatever the drawing costs. A frame lasts fpsSpeed milliseconds
// plus the drawing time of the machine the game was made for, on which the
// menu's first speed, 3, ran 79 frames a second, so that a timer second of
// 79 frames lasts a second; speeds 2 and 1 sleep longer and run slower, as
// they did there, and the menu before the first stage runs 60 a second.
// A display call runs the frames that came due since the last one and
// draws only the last, so a machine that draws slowly shows fewer
// pictures of the same game, and a fast one waits for the next frame.
//
// A recording played back at full speed runs frames as fast as the rules
// go and draws a picture when a thirtieth of a second has passed since
// the last was drawn, and four times as long as it took to draw where
// that is longer, so that slow drawing takes at most a fifth of the time.
#include "pace.h"

#include <algorithm>

#include "pace_clock.h"
#include "platform.h"
#include "replay.h"
#include "state.h"

namespace {

const double DRAWING_MILLISECONDS = 1000.0 / 79 - 1;
// A call that comes late runs the frames it missed, so the timer and the
// sound keep their time; a backlog beyond a second (a suspended machine, a
// window being dragged, a hidden page) is dropped rather than run at once.
const double MOST_MILLISECONDS_A_CALL = 1000;
const double FAST_PICTURE_MILLISECONDS = 1000.0 / 30;
const double FAST_RULES_PER_DRAWING = 4;

double origin;           // when frame 0 of the count was due
long long framesCounted;  // frames due since origin, run or dropped
int originSpeed = -1;    // the fpsSpeed the count was started with

int undrawnLeft;          // the frames of this call still to run undrawn
bool drawsLast;           // whether this call ends with a drawn frame
double pictureDue;        // at full speed: when the next picture is due
double drawingStart = -1; // at full speed: when this call's picture began
long long framesRun;      // since the program started
int framesAtNewSpeed;     // run in this call after the frame that set a new speed

double framePeriod()
{
    return fpsSpeed + DRAWING_MILLISECONDS;
}

// The frames that came due since the last call.
int framesDueAt(double now)
{
    const double period = framePeriod();
    // The game's first frame is due at once.
    if (originSpeed < 0) {
        origin = now;
        framesCounted = 0;
        originSpeed = fpsSpeed;
    }
    const long long due = (long long)((now - origin) / period) + 1;
    const long long frames = due - framesCounted;
    framesCounted = due;
    const int most = (int)(MOST_MILLISECONDS_A_CALL / period);
    return frames < most ? (int)frames : most;
}

// How many of the frames wanted may still run before the hold.
int allowed(int wanted)
{
    const long long hold = paceSystemHoldFrame();
    if (hold >= 0 && framesRun + wanted > hold)
        return hold > framesRun ? (int)(hold - framesRun) : 0;
    return wanted;
}

bool ran(bool runs)
{
    if (runs) {
        if (originSpeed >= 0 && fpsSpeed != originSpeed)
            framesAtNewSpeed++;
        framesRun++;
        paceSystemFramesRan(framesRun);
    }
    return runs;
}

// A new speed starts a new count as the call that set it ends. Its first
// frame is the one that set it, which started a stage: loading the stage
// took the time of that call, and the stage's frames count from the end of
// the loading, when the stage's starting sound has been started, not from
// before it (a page's first stage loads in a third of a second, which would
// otherwise be run through at once after its starting sound). The frames
// the call ran after that one are ahead of the new count.
void restartCountOnNewSpeed(double now)
{
    if (originSpeed < 0 || fpsSpeed == originSpeed)
        return;
    origin = now;
    framesCounted = 1 + framesAtNewSpeed;
    framesAtNewSpeed = 0;
    originSpeed = fpsSpeed;
}

} // namespace

void paceCallBegins()
{
    if (replayRunsAtFullSpeed())
        return;
    const double now = platformClock();
    const int due = allowed(framesDueAt(now));
    undrawnLeft = due - 1;
    drawsLast = due > 0;
}

// At full speed a frame runs undrawn only while a frame is left after it
// before the hold, for the held frame to be drawn.
bool paceRunsUndrawnFrame()
{
    if (replayRunsAtFullSpeed())
        return ran(platformClock() < pictureDue && allowed(2) == 2);
    if (undrawnLeft <= 0)
        return false;
    undrawnLeft--;
    return ran(true);
}

bool paceDrawsFrame()
{
    if (replayRunsAtFullSpeed()) {
        if (allowed(1) != 1)
            return false;
        drawingStart = platformClock();
        return ran(true);
    }
    return ran(drawsLast);
}

void paceCallEnds()
{
    if (!replayRunsAtFullSpeed()) {
        restartCountOnNewSpeed(platformClock());
        paceSystemWaitUntil(origin + (double)framesCounted * framePeriod());
        return;
    }
    if (drawingStart < 0)
        return;
    const double now = platformClock(), drawing = now - drawingStart;
    pictureDue = now + std::max(FAST_PICTURE_MILLISECONDS, FAST_RULES_PER_DRAWING * drawing);
    drawingStart = -1;
}

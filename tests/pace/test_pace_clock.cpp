// The clock's pace without a window: the frames a display call runs and the
// time it waits until, for frames that take the time the test spends in
// them. The program stands in for the system's side of the pace and keeps
// the time each call asked to wait until.
#include <gtest/gtest.h>

#include "pace.h"
#include "pace_clock.h"
#include "platform.h"
#include "state.h"

namespace {

double waitedUntil = -1;

double period(int speedSetting)
{
    return speedSetting + 1000.0 / 79 - 1;
}

// What a display call ran: its frames, those after the one that set the
// new speed, and when the frames were done.
struct Call {
    int frames = 0, framesAfterChange = 0;
    double done = 0;
};

// One display call as the game's makes it. After the frame numbered
// changeAfter (from 0 in this call) fpsSpeed becomes newSpeed, as the frame
// that starts a stage sets it, and that frame's call then spends
// loadingMs, as loading the stage does.

Call displayCall(int changeAfter, int newSpeed, double loadingMs)
{
    Call call;
    paceCallBegins();
    auto frame = [&] {
        if (call.frames > changeAfter)
            call.framesAfterChange++;
        if (call.frames == changeAfter) {
            fpsSpeed = newSpeed;
            platformSleepUntil(platformClock() + loadingMs);
        }
        call.frames++;
    };
    while (paceRunsUndrawnFrame())
        frame();
    if (paceDrawsFrame())
        frame();
    call.done = platformClock();
    paceCallEnds();
    return call;
}

} // namespace

long long paceSystemHoldFrame()
{
    return -1;
}

void paceSystemFramesRan(long long)
{
}

void paceSystemWaitUntil(double when)
{
    waitedUntil = when;
}

// A stage's frames count from the end of the call that started it: its
// loading is not run through at once after its starting sound. Frames that
// the same call ran at the new speed after the one that set it are ahead
// of the new count, and the next call waits for them.
TEST(PaceClock, ANewSpeedCountsFromTheEndOfTheCallThatSetIt)
{
    fpsSpeed = 5; // the menu's 60 frames a second
    const Call start = displayCall(0, 1, 300);
    EXPECT_EQ(start.frames, 1) << "the game's first frame is due at once";
    EXPECT_GE(waitedUntil, start.done + period(1));
    EXPECT_LT(waitedUntil, start.done + period(1) + 1000);

    // Six frames of speed 3 are due; the second sets speed 1.
    platformSleepUntil(waitedUntil + 5 * period(1));
    const Call change = displayCall(1, 11, 0);
    EXPECT_GE(change.frames, 6);
    EXPECT_EQ(change.framesAfterChange, change.frames - 2);
    EXPECT_GE(waitedUntil, change.done + (1 + change.framesAfterChange) * period(11));
    EXPECT_LT(waitedUntil, change.done + (1 + change.framesAfterChange) * period(11) + 1000);
}

// The game as it is built, with a count of what its pace ran: linked with
// --wrap on the pace's two questions, it counts the frames run and the
// pictures drawn, and prints them with the seconds since the first display
// call on the error stream as it exits (tools/bench_pace.sh).
//   pace: FRAMES frames, PICTURES pictures in SECONDS s
#include <cstdio>
#include <cstdlib>

#include "platform.h"

namespace {

long long frames, pictures;
double firstCall = -1;

void report()
{
    fprintf(stderr, "pace: %lld frames, %lld pictures in %.3f s\n", frames, pictures,
            (platformClock() - firstCall) / 1000);
}

void noteCall()
{
    if (firstCall < 0) {
        firstCall = platformClock();
        atexit(report);
    }
}

} // namespace

// The mangled names of bool paceRunsUndrawnFrame() and bool paceDrawsFrame().
extern "C" bool __real__Z20paceRunsUndrawnFramev();
extern "C" bool __real__Z14paceDrawsFramev();

extern "C" bool __wrap__Z20paceRunsUndrawnFramev()
{
    noteCall();
    const bool runs = __real__Z20paceRunsUndrawnFramev();
    frames += runs;
    return runs;
}

extern "C" bool __wrap__Z14paceDrawsFramev()
{
    noteCall();
    const bool draws = __real__Z14paceDrawsFramev();
    frames += draws;
    pictures += draws;
    return draws;
}

// The pace of programs that step the game themselves (tests, benchmarks,
// the pictures compared with the page's): every display call is one drawn
// frame, and nothing waits.
#include "pace.h"

void paceCallBegins()
{
}

bool paceRunsUndrawnFrame()
{
    return false;
}

bool paceDrawsFrame()
{
    return true;
}

void paceCallEnds()
{
}

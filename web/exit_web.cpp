// The page keeps the program's runtime between the toolkit's frames, so an
// ordinary exit would leave the game running. Every call of exit comes here
// instead (the link wraps it): the runtime ends for real, the exit handlers
// run (the sound device closes), the frames stop and the page is told the
// status.
#include <emscripten.h>

extern "C" void __wrap_exit(int status)
{
    emscripten_force_exit(status);
}

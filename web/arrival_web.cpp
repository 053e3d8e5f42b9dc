// The page fetches the music once the menu shows, and writes each theme into
// the data folder as it comes; Module.themesArriving stays true until every
// fetch has ended, however it ended.
#include "arrival.h"

#include <emscripten.h>

bool themesArriving()
{
    return EM_ASM_INT({ return Module.themesArriving ? 1 : 0; }) != 0;
}

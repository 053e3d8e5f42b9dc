// The message box of the POSIX desktops, through SDL, only where there is a
// display to show it on.
#include "platform_system.h"

#include <SDL2/SDL.h>
#include <cstdlib>

void systemMessageBox(const char *text, const char *title)
{
    const char *display = getenv("DISPLAY");
    if (display && *display)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

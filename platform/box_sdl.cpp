// The message box of the POSIX desktops, through SDL, only where there is a
// display to show it on. SDL is looked up when a box is first shown, in
// the program (the game has it loaded for its pads) or else in the
// system's library, so a program that never shows one does not load SDL
// and the windowing libraries under it. Without SDL there is no box: the
// text is on the error stream already.
#include "platform_system.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <dlfcn.h>

typedef decltype(&SDL_ShowSimpleMessageBox) ShowBox;

static ShowBox findShowBox()
{
    if (void *entry = dlsym(RTLD_DEFAULT, "SDL_ShowSimpleMessageBox"))
        return reinterpret_cast<ShowBox>(entry);
    void *sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    return sdl ? reinterpret_cast<ShowBox>(dlsym(sdl, "SDL_ShowSimpleMessageBox")) : nullptr;
}

void systemMessageBox(const char *text, const char *title)
{
    const char *display = getenv("DISPLAY");
    if (!display || !*display)
        return;
    static const ShowBox showBox = findShowBox();
    if (showBox)
        showBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

#include "platform.h"

#include <SDL2/SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

void platformSleep(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    struct timespec left;
    left.tv_sec = milliseconds / 1000;
    left.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

static void showMessageBox(const char *text, const char *title)
{
    fprintf(stderr, "%s: %s\n", title, text);
    fflush(stderr);
    const char *display = getenv("DISPLAY");
    if (display && *display)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

static MessageBoxHandler messageBoxHandler = showMessageBox;

void platformMessageBox(const char *text, const char *title)
{
    messageBoxHandler(text ? text : "", title ? title : "");
}

MessageBoxHandler platformSetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler previous = messageBoxHandler;
    messageBoxHandler = handler ? handler : showMessageBox;
    return previous;
}

std::string platformExecutablePath()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || (size_t)length >= sizeof path)
        return "";
    return std::string(path, (size_t)length);
}

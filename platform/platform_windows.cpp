// Windows.
#include "platform.h"
#include "platform_system.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

void platformSleep(int milliseconds)
{
    if (milliseconds > 0)
        Sleep((DWORD)milliseconds);
}

// Without an owner window the box could open behind the game's; task
// modal and in the foreground, it takes the keyboard, so Return closes it.
void systemMessageBox(const char *text, const char *title)
{
    MessageBoxA(nullptr, text, title, MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

long long platformFileSize(FILE *file)
{
    struct _stati64 info;
    if (_fstati64(_fileno(file), &info) != 0 || !(info.st_mode & _S_IFREG))
        return -1;
    return (long long)info.st_size;
}

// The C library would write every "\n" as "\r\n"; the console's bytes are
// the same as on other systems.
int platformSilenceErrorStream()
{
    fflush(stderr);
    int saved = _dup(_fileno(stderr));
    int nowhere = _open("NUL", _O_WRONLY);
    if (saved < 0 || nowhere < 0 || _dup2(nowhere, _fileno(stderr)) < 0) {
        if (saved >= 0)
            _close(saved);
        saved = -1;
    }
    if (nowhere >= 0)
        _close(nowhere);
    return saved;
}

void platformRestoreErrorStream(int saved)
{
    if (saved < 0)
        return;
    fflush(stderr);
    _dup2(saved, _fileno(stderr));
    _close(saved);
}

void platformUntranslatedConsole()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// The path may exceed MAX_PATH; the buffer grows until it holds it whole.
std::string platformExecutablePath()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, &path[0], (DWORD)path.size());
        if (length == 0)
            return "";
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768)
            return "";
        path.resize(path.size() * 2);
    }
}

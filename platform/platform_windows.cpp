// Windows.
#include "platform.h"
#include "platform_system.h"

#include <windows.h>
#include <mmsystem.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>

double platformClock()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart: the count of ticks itself would
    // lose its last digits in a double's product after days of uptime.
    const long long seconds = now.QuadPart / frequency.QuadPart, rest = now.QuadPart % frequency.QuadPart;
    return (double)seconds * 1000.0 + (double)rest * 1000.0 / (double)frequency.QuadPart;
}

static void endPreciseTimer()
{
    timeEndPeriod(1);
}

// Windows' timer ticks every 15.6 ms unless a program asks for more: a
// 1 ms sleep would last a whole tick. The request lasts until the exit.
static void askForPreciseTimer()
{
    static bool asked = false;
    if (asked)
        return;
    asked = true;
    if (timeBeginPeriod(1) == TIMERR_NOERROR)
        atexit(endPreciseTimer);
}

// Sleep takes whole milliseconds: the wait is rounded up, never down, so
// that it ends past the deadline and never spins towards it.
void platformSleepUntil(double when)
{
    askForPreciseTimer();
    const double left = when - platformClock();
    if (left > 0)
        Sleep((DWORD)std::ceil(left));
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

// The read end of the pipe the error stream writes into while it is held;
// null when it is not.
static HANDLE heldErrors = nullptr;

// Whether stream writes to a file, a pipe or a console handed over by the
// program that started this one.
static bool streamIsOpen(FILE *stream)
{
    HANDLE handle = (HANDLE)_get_osfhandle(_fileno(stream));
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Makes stream write to descriptor fd, which it takes over. A stream the
// program was not handed may have no descriptor at all (wine's C library
// gives it -2, and its freopen refuses such a stream), so it takes fd as
// its own.
static void pointStream(FILE *stream, int fd)
{
    if (fd < 0)
        return;
    if (_fileno(stream) < 0) {
        stream->_file = fd;
        return;
    }
    _dup2(fd, _fileno(stream));
    _close(fd);
}

// Points stream at the console; false when there is none, and it goes to NUL.
static bool pointAtConsole(FILE *stream)
{
    const int console = _open("CONOUT$", _O_WRONLY);
    pointStream(stream, console >= 0 ? console : _open("NUL", _O_WRONLY));
    return console >= 0;
}

// The start-up writes a few lines at most, which the pipe holds without
// blocking until platformEndStartup reads them.
static void holdErrors()
{
    HANDLE writeEnd;
    if (!CreatePipe(&heldErrors, &writeEnd, nullptr, 65536)) {
        heldErrors = nullptr;
        return;
    }
    const int pipe = _open_osfhandle((intptr_t)writeEnd, _O_WRONLY);
    if (pipe < 0)
        CloseHandle(writeEnd);
    pointStream(stderr, pipe);
}

// Built for the GUI subsystem, the game opens no console window of its own
// beside its window. Started from cmd, it is handed no streams unless they
// are redirected, and writes to cmd's console once attached to it.
void platformAttachConsole()
{
    const bool output = streamIsOpen(stdout), errors = streamIsOpen(stderr);
    if (output && errors)
        return;
    AttachConsole(ATTACH_PARENT_PROCESS);
    if (!output)
        pointAtConsole(stdout);
    if (!errors && !pointAtConsole(stderr))
        holdErrors();
}

// What the held error stream wrote, without the last line's end.
static std::string heldText()
{
    fflush(stderr);
    std::string text;
    DWORD available = 0, read = 0;
    if (PeekNamedPipe(heldErrors, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        text.resize(available);
        if (!ReadFile(heldErrors, &text[0], available, &read, nullptr))
            read = 0;
        text.resize(read);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

int platformEndStartup(int status)
{
    if (!heldErrors)
        return status;
    const std::string text = heldText();
    const int pipe = platformSilenceErrorStream();
    if (pipe >= 0)
        _close(pipe);
    CloseHandle(heldErrors);
    heldErrors = nullptr;
    if (status != 0 && !text.empty())
        platformMessageBox(text.c_str(), "TREMORANT II");
    return status;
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

// Paths stay in the system's ANSI code page, as every fopen of the game
// takes them.
std::string platformUserFolder()
{
    char folder[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("APPDATA", folder, sizeof folder);
    if (length == 0 || length >= sizeof folder)
        return "";
    return std::string(folder, length) + "\\Tremorant";
}

static std::string systemError(DWORD code)
{
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.'))
        length--;
    return length > 0 ? std::string(text, length) : "Windows error " + std::to_string(code);
}

static bool writeAll(HANDLE file, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        DWORD n = 0;
        const DWORD chunk = (DWORD)std::min<size_t>(text.size() - done, 1u << 20);
        if (!WriteFile(file, text.data() + done, chunk, &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

bool platformWriteWhole(const std::string &path, const std::string &text, std::string *error)
{
    const std::string temporary = path + ".new";
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = systemError(GetLastError());
        return false;
    }
    const bool written = writeAll(file, text) && FlushFileBuffers(file);
    const DWORD writeError = GetLastError();
    CloseHandle(file);
    if (!written ||
        !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = systemError(written ? GetLastError() : writeError);
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

// Linux and other POSIX systems, browsers among them (the message box is
// a file of its own for each).
#include "platform.h"

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

double platformClock()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6;
}

// An absolute deadline: a wait cut short by a signal resumes towards the
// same moment, and no time is lost between reading the clock and sleeping.
void platformSleepUntil(double when)
{
    if (!(when > platformClock()))
        return;
    struct timespec until;
    const double seconds = std::floor(when / 1000.0);
    until.tv_sec = (time_t)seconds;
    until.tv_nsec = (long)((when - seconds * 1000.0) * 1e6);
    if (until.tv_nsec > 999999999L)
        until.tv_nsec = 999999999L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

long long platformFileSize(FILE *file)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return (long long)info.st_size;
}

int platformSilenceErrorStream()
{
    fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int nowhere = open("/dev/null", O_WRONLY);
    if (saved < 0 || nowhere < 0 || dup2(nowhere, STDERR_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        saved = -1;
    }
    if (nowhere >= 0)
        close(nowhere);
    return saved;
}

void platformRestoreErrorStream(int saved)
{
    if (saved < 0)
        return;
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

void platformUntranslatedConsole()
{
}

// A POSIX program always has its standard streams, pointed wherever its
// starter chose: the start-up's lines are already where they belong.
void platformAttachConsole()
{
}

int platformEndStartup(int status)
{
    return status;
}

std::string platformExecutablePath()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || (size_t)length >= sizeof path)
        return "";
    return std::string(path, (size_t)length);
}

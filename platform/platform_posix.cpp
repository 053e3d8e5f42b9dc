// Linux and other POSIX systems, browsers among them (the message box is
// a file of its own for each).
#include "platform.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <ctime>
#include <sys/stat.h>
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

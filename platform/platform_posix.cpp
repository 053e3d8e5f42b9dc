// Linux and other POSIX systems, browsers among them (the message box is
// a file of its own for each).
#include "platform.h"
#include "platform_system.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

static bool writeAll(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
}

// The folder's own entry is flushed too, so that the rename itself
// survives a power cut; a system that cannot open a folder skips it.
static void flushFolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool systemWriteWhole(const std::string &path, const std::string &text, std::string *error)
{
    const std::string temporary = path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        *error = strerror(written ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        *error = strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    flushFolderOf(path);
    return true;
}

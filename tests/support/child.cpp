/*
 * Forks a child into its own process group and ties its life to the parent by a kernel signal and
 * by a group kill in the destructor. waitForExit() polls running(), which reaps the child once and
 * keeps its status in status_ for later calls. groupAlive() needs no Child: it finds a group's
 * members by scanning /proc.
 */
#include "child.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

Child::Child(const std::function<void()> &inChild)
{
    // Read before the fork, since after the parent's death getppid() in the child names whichever
    // process adopted it.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork");
    if (pid_ == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before the line above sent no signal.
        if (getppid() != parent)
            _exit(127);
        inChild();
        _exit(127);
    }
    // Set on both sides, so the group exists whichever runs first.
    setpgid(pid_, pid_);
}

Child::~Child()
{
    // Sent even after the child was reaped, because processes it started may still be in the
    // group.
    kill(-pid_, SIGKILL);
    if (!exited_)
        waitpid(pid_, nullptr, 0);
}

bool Child::running()
{
    // A reaped child cannot be waited for again, so exited_ stops further calls.
    if (!exited_)
        exited_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return !exited_;
}

int Child::waitForExit(double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running()) {
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status_))
        return 128 + WTERMSIG(status_);
    return WEXITSTATUS(status_);
}

// Fields of /proc/<pid>/stat after the command name, which may hold
// blanks and parentheses itself: state, parent, process group.
static bool readStat(const std::string &pid, char *state, long *group)
{
    std::ifstream in("/proc/" + pid + "/stat");
    std::string text;
    // A process may end between the listing of /proc and this read; it then counts as gone.
    if (!std::getline(in, text))
        return false;
    // The last ')' ends the name: "7 (a) b) S 1 7" gives state S and group 7.
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    long parent;
    return sscanf(text.c_str() + close + 1, " %c %ld %ld", state, &parent, group) == 3;
}

bool groupAlive(pid_t group)
{
    DIR *proc = opendir("/proc");
    if (!proc)
        throw std::runtime_error("no /proc");
    bool alive = false;
    while (dirent *entry = readdir(proc)) {
        std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        char state;
        long pgrp;
        if (readStat(name, &state, &pgrp) && pgrp == group && state != 'Z' && state != 'X')
            alive = true;
    }
    closedir(proc);
    return alive;
}

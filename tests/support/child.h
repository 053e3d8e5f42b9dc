// A process started by a test that cannot outlive it. The child leads a
// process group of its own, which the guard kills when it goes out of scope
// (a failed assertion returns through it), and the kernel kills the child
// when the thread that started it dies (a crash of the test, or the kill
// of a timeout), since no destructor runs then.
#ifndef TEST_CHILD_H
#define TEST_CHILD_H

#include <functional>
#include <sys/types.h>

class Child {
public:
    // Forks and runs inChild() in the child, which should end in an exec;
    // if it returns, the child ends with status 127.
    explicit Child(const std::function<void()> &inChild);
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Also the id of the child's process group.
    pid_t pid() const { return pid_; }
    bool running();
    // Waits for the child to end. Returns its exit status, 128 + the signal
    // that ended it, or -1 if it is still running.
    int waitForExit(double seconds);

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// Whether any process of the group is alive; a zombie, dead but not yet
// reaped, counts as ended.
bool groupAlive(pid_t group);

#endif

/*
 * Runs a program as a child process and works it from outside: its console text arrives through a
 * non-blocking pipe, keys go out as XTest events and pixels come back as X images. The waits for
 * output, for a window and for the menu all poll through waitFor, so each has a deadline and none
 * blocks on the program. Control runs from a Game to the window that Desktop finds by title, then
 * to keys sent there, with Picture or Snapshot reading the result. Pixel rows are counted from the
 * bottom throughout, so boxes given to count and changed mean the same place.
 */
#include "xdrive.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

bool waitFor(const std::function<bool()> &done, double seconds)
{
    // The steady clock keeps the deadline right when the system time is set during a wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look after the deadline: it catches what came true during the final sleep, and with
    // 0 seconds done() is still asked once.
    return done();
}

static bool isTitleRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
static bool isPlayWhite(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

bool waitForMenu(Display *d, Window w, double seconds)
{
    return waitFor(
        [&] {
            // Each poll takes a new Picture, since one holds a still image. Counting over a box
            // tolerates small shifts of the letters: the title's box has 420 x 30 = 12600 pixels,
            // of which more than 100 must be red.
            Picture menu(d, w);
            return menu.valid() && menu.count(240, 574, 660, 604, isTitleRed) > 100 &&
                   menu.count(420, 412, 480, 440, isPlayWhite) > 30;
        },
        seconds);
}

const std::string Game::SAME_PIPE = "|";

Game::Game(const std::string &binary, const std::string &dir, const std::string &errorFile,
           const std::vector<std::string> &arguments)
{
    // execv wants pointers to non-const characters but leaves the strings alone. The pointers
    // borrow from binary and arguments, so those must stay unchanged until the child has started.
    std::vector<char *> argv = {const_cast<char *>(binary.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char home[] = "/tmp/tremorant-home-XXXXXX";
    if (!mkdtemp(home))
        throw std::runtime_error("mkdtemp");
    home_ = home;
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    child_ = std::make_unique<Child>([&] {
        // The copies onto the standard streams come before both pipe descriptors are closed, as
        // dup2 needs the original still open.
        dup2(fds[1], STDOUT_FILENO);
        if (errorFile == SAME_PIPE)
            dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (!errorFile.empty() && errorFile != SAME_PIPE) {
            int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0)
                dup2(err, STDERR_FILENO);
        }
        // The GL driver is unloaded before the leak check at exit runs, so
        // its blocks could be neither attributed nor suppressed.
        // No test hears the game: without a sound device of the test's own
        // choosing, it plays into OpenAL's silent one, the same on every machine.
        setenv("ALSOFT_DRIVERS", "null", 0);
        // The final 1 replaces an inherited value, so the real home cannot slip in; the 0 in the
        // call above lets the caller's sound driver stand.
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        const char *asan = getenv("ASAN_OPTIONS");
        // Appended last because a later option overrides an earlier one: "a=1" becomes
        // "a=1:detect_leaks=0".
        std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        if (chdir(dir.c_str()) == 0)
            execv(binary.c_str(), argv.data());
    });
    close(fds[1]);
    out_ = fds[0];
    // Without this, output() would block on an empty pipe and the polling waits would overrun
    // their deadlines.
    fcntl(out_, F_SETFL, O_NONBLOCK);
}

Game::~Game()
{
    // The process has to be gone before its folder is removed, or it could still write there.
    child_.reset();
    close(out_);
    // The overload that fills in an error code is used so that a failed removal does not throw out
    // of the destructor.
    std::error_code error;
    std::filesystem::remove_all(home_, error);
}

const std::string &Game::output()
{
    char buf[4096];
    ssize_t n;
    // The loop stops on -1, when the pipe is empty for now, and on 0, at its end. The text only
    // grows, and the returned reference shows later additions too.
    while ((n = read(out_, buf, sizeof buf)) > 0)
        text_.append(buf, (size_t)n);
    return text_;
}

bool Game::waitForOutput(const std::string &piece, double seconds)
{
    // The search covers everything printed so far, so a piece that appeared before this call
    // counts at once; waiting twice for the same piece does not wait for a second one.
    return waitFor([&] { return output().find(piece) != std::string::npos; }, seconds);
}

bool Game::running()
{
    return child_->running();
}

int Game::waitForExit(double seconds)
{
    int status = child_->waitForExit(seconds);
    // The pipe still holds what was written just before the exit, so it is drained once more here.
    if (status >= 0)
        output();
    return status;
}

long Game::residentKb() const
{
    std::ifstream status("/proc/" + std::to_string(pid()) + "/status");
    std::string key;
    long kb;
    // Goes word by word: "VmRSS: 51234 kB" gives 51234. When the process is gone the file does not
    // open, and the loop never runs.
    while (status >> key) {
        if (key == "VmRSS:" && status >> kb)
            return kb;
    }
    return -1;
}

// Whether the process that made window w still lives, by the process id
// the window names (_NET_WM_PID); true when it names none.
static bool ownerLives(Display *d, Window w)
{
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char *data = nullptr;
    bool lives = true;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &left, &data) == Success &&
        data && format == 32 && count == 1) {
        // Xlib delivers items of format 32 as unsigned longs, even where a long has 64 bits, hence
        // this cast.
        const pid_t pid = (pid_t) * (const unsigned long *)data;
        // Signal 0 sends nothing and only tests for the process. Being refused permission still
        // proves that it exists, so only ESRCH counts as dead.
        lives = kill(pid, 0) == 0 || errno != ESRCH;
    }
    if (data)
        XFree(data);
    return lives;
}

// The last window titled title under w, in stacking order, that is shown
// and whose process lives: a game just killed (by the test before) can
// leave its window on the screen a while, under the one of the game that
// followed it.
static Window findWindow(Display *d, Window w, const char *title)
{
    Window found = 0;
    char *name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = std::string(name) == title;
        XFree(name);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && ownerLives(d, w))
            found = w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        // XQueryTree lists children from bottom to top, so letting each later match replace the
        // one before leaves the topmost; a match among the children also replaces w itself.
        for (unsigned c = 0; c < count; c++)
            if (Window child = findWindow(d, children[c], title))
                found = child;
        if (children)
            XFree(children);
    }
    return found;
}

// The game's window can vanish between two requests when the game ends;
// the errors that follow are expected and must not end the driver.
static int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

Desktop::Desktop() : d_(XOpenDisplay(nullptr))
{
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(ignoreXError);
}

Desktop::~Desktop()
{
    if (d_)
        XCloseDisplay(d_);
}

Window Desktop::waitForWindow(const char *title, double seconds)
{
    Window w = 0;
    return waitFor([&] { return (w = findWindow(d_, DefaultRootWindow(d_), title)) != 0; }, seconds) ? w : 0;
}

void Desktop::press(Window w, unsigned long keysym)
{
    // XTest keys go to whichever window has the focus, not to a named one, so the focus is set
    // first.
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, keysym), True, CurrentTime);
    // Xlib buffers requests; without the flush the press could sit in the buffer while tap sleeps,
    // and the key would not be held for that time.
    XFlush(d_);
}

void Desktop::release(unsigned long keysym)
{
    XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, keysym), False, CurrentTime);
    XFlush(d_);
}

void Desktop::tap(Window w, unsigned long keysym, int holdMs)
{
    press(w, keysym);
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    release(keysym);
}

Picture::Picture(Display *d, Window w)
{
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    width = a.width;
    height = a.height;
    // XGetImage gives null when the window cannot be read, which valid() reports; check that
    // before calling at() or count().
    image_ = XGetImage(d, w, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

Picture::~Picture()
{
    if (image_)
        XDestroyImage(image_);
}

Rgb Picture::at(int x, int y) const
{
    // X counts rows from the top, so y is turned over: in a window 660 high, y = 0 reads row 659.
    unsigned long p = XGetPixel(image_, x, height - 1 - y);
    // Takes pixels laid out as 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
    return {(int)((p >> 16) & 0xFF), (int)((p >> 8) & 0xFF), (int)(p & 0xFF)};
}

int Picture::count(int x0, int y0, int x1, int y1, bool (*colour)(Rgb)) const
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += colour(at(x, y)) ? 1 : 0;
    return n;
}

Snapshot snapshot(Display *d, Window w)
{
    Picture picture(d, w);
    Snapshot s;
    if (!picture.valid())
        return s;
    s.width = picture.width;
    s.height = picture.height;
    s.pixels.reserve((size_t)s.width * s.height);
    // Rows are stored from the bottom up and each from left to right, the order that Snapshot::at
    // indexes.
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++)
            s.pixels.push_back(picture.at(x, y));
    return s;
}

bool differ(const Rgb &a, const Rgb &b)
{
    // The three channels' differences are added: greys of 100 and 120 differ by exactly 60 and
    // count as alike, 100 and 121 by 63 and do not.
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
}

double changed(const Snapshot &a, const Snapshot &b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += differ(a.at(x, y), b.at(x, y));
    // The box must not be empty and must lie inside both snapshots, as at() does not check its
    // range. 25 differing pixels in a box of 10 x 10 give 0.25.
    return (double)n / ((x1 - x0) * (y1 - y0));
}

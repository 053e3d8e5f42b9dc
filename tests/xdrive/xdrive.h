// Driving the real game binary from outside: the process with its console
// read through a pipe, its window found by title, real key events sent with
// the XTest extension, and its pixels read back.
#ifndef TEST_XDRIVE_H
#define TEST_XDRIVE_H

#include <X11/Xlib.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "child.h"

// Polls done() until it holds or the time is up; returns its last answer.
bool waitFor(const std::function<bool()> &done, double seconds);

// The game started in a working directory of its own, with the given
// command-line arguments. Standard output is read through a pipe; standard
// error goes to errorFile when one is given, or into the same pipe when it
// is Game::SAME_PIPE, as a terminal receives both. The game never outlives the
// object, nor the test that made it (child.h). It never sees the real home's
// files: XDG_DATA_HOME points at a fresh temporary folder of its own, removed
// with the object (a test of what the game keeps names its own with
// --user-dir).
class Game {
public:
    static const std::string SAME_PIPE;
    explicit Game(const std::string &binary, const std::string &dir, const std::string &errorFile = "",
                  const std::vector<std::string> &arguments = {});
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    pid_t pid() const { return child_->pid(); }
    const std::string &output();
    bool waitForOutput(const std::string &piece, double seconds);
    // Waits for the process to end. Returns its exit status, 128 + the
    // signal that ended it, or -1 if it is still running.
    int waitForExit(double seconds);
    bool running();
    // Resident memory in kilobytes, or -1 once the process is gone.
    long residentKb() const;

private:
    std::string home_;
    std::unique_ptr<Child> child_;
    int out_ = -1;
    std::string text_;
};

class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    Display *display() const { return d_; }
    // The newest window with this title that is shown and whose process
    // lives, or 0 when none shows up in time.
    Window waitForWindow(const char *title, double seconds);
    void press(Window w, unsigned long keysym);
    void release(unsigned long keysym);
    // Holds the key long enough for the game's frames to see it.
    void tap(Window w, unsigned long keysym, int holdMs = 250);

private:
    Display *d_;
};

struct Rgb {
    int r, g, b;
};

// A window's pixels, addressed with (0, 0) at the lower-left corner as
// OpenGL's raster positions are.
class Picture;

// Waits for the menu's first picture in the game's 880 x 660 window: the red
// title and PLAY highlighted in white. A key sent before the window is drawn
// may reach no window at all, so a test waits for this before its first key.
bool waitForMenu(Display *d, Window w, double seconds);

class Picture {
public:
    Picture(Display *d, Window w);
    ~Picture();
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    bool valid() const { return image_ != nullptr; }
    Rgb at(int x, int y) const;
    // Pixels of the colour in [x0, x1) x [y0, y1).
    int count(int x0, int y0, int x1, int y1, bool (*colour)(Rgb)) const;
    int width = 0, height = 0;

private:
    XImage *image_ = nullptr;
};

// A window's pixels kept after the picture is gone, addressed as Picture.
struct Snapshot {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb &at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};
// Empty (no pixels) when the window cannot be read.
Snapshot snapshot(Display *d, Window w);

// Two colours that differ clearly, not by a shade.
bool differ(const Rgb &a, const Rgb &b);
// Share of the pixels of [x0, x1) x [y0, y1) that differ between two snapshots.
double changed(const Snapshot &a, const Snapshot &b, int x0, int y0, int x1, int y1);

#endif

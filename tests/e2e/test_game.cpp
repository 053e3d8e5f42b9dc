// The real game binary under an X display, driven by real key events
// (XTest): its console, its window, its menu and its end.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "island.h"

namespace fs = std::filesystem;

namespace {

const char *const TITLE = "TREMORANT II: Plums and Quinces";

const char *const BANNER[] = {
    "|||||||||||||||||||||||||||||||||||||||||||",
    nullptr, nullptr, nullptr, nullptr, // credit lines: any text in the frame
    "|||||||||||||||||||||||||||||||||||||||||||",
    "|||     [X] CENARIO                     |||",
    "|||     [X] JOGADOR                     |||",
    "|||     [X] BARREIRA                    |||",
    "|||     [X] BURACO                      |||",
    "|||     [X] RACHADURA                   |||",
    "|||     [X] INIMIGOS                    |||",
    "|||     [X] TRES CAMERAS                |||",
    "|||     [X] MINIMAPA                    |||",
    "|||     [X] DESMORONAMENTO              |||",
    "|||     [X] COLISOES                    |||",
    "|||     [X] VITORIA                     |||",
    "|||     [X] MENU                        |||",
    "|||     [X] MODELOS MELHORADOS          |||",
    "|||     [ ] SOM                         |||",
    "|||||||||||||||||||||||||||||||||||||||||||",
    "|||||||||||||||||||||||||||||||||||||||||||",
    "|||              CONTROLES              |||",
    "|||                                     |||",
    "||| w,a,s,d - Movimentacao              |||",
    "||| r - Correr                          |||",
    "||| v - Troca modo da camera            |||",
    "||| z - Diminui distancia da camera     |||",
    "||| x - Aumenta distancia da camera     |||",
    "||| Barra de espaco - Arma de rachadura |||",
    "||| Esc - Sair do jogo                  |||",
    "|||                                     |||",
    "|||||||||||||||||||||||||||||||||||||||||||",
};

bool waitFor(const std::function<bool()> &done, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// The game started in a working directory of its own, its standard output
// read through a pipe.
class Game {
public:
    explicit Game(const std::string &dir)
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            // The GL driver is unloaded before the leak check at exit runs,
            // so its blocks could be neither attributed nor suppressed.
            const char *asan = getenv("ASAN_OPTIONS");
            std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
            if (chdir(dir.c_str()) == 0)
                execl(GAME_BINARY, GAME_BINARY, (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Game()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    const std::string &output()
    {
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0)
            text_.append(buf, (size_t)n);
        return text_;
    }
    bool waitForOutput(const std::string &piece, double seconds)
    {
        return waitFor([&] { return output().find(piece) != std::string::npos; }, seconds);
    }
    // Waits for the process to end; returns its exit status, or -1.
    int waitForExit(double seconds)
    {
        int status = 0;
        bool ended = waitFor(
            [&] {
                exited_ = exited_ || waitpid(pid_, &status, WNOHANG) == pid_;
                return exited_;
            },
            seconds);
        if (!ended || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string text_;
};

Window findWindow(Display *d, Window w, const char *title)
{
    char *name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = std::string(name) == title;
        XFree(name);
        if (match)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned c = 0; c < count && !found; c++)
            found = findWindow(d, children[c], title);
        if (children)
            XFree(children);
    }
    return found;
}

class Screen {
public:
    Screen() : d_(XOpenDisplay(nullptr)) {}
    ~Screen()
    {
        if (d_)
            XCloseDisplay(d_);
    }
    Display *display() const { return d_; }

    Window waitForWindow(double seconds)
    {
        Window w = 0;
        waitFor([&] { return (w = findWindow(d_, DefaultRootWindow(d_), TITLE)) != 0; }, seconds);
        return w;
    }

    // Holds the key long enough for the game's frames to see it, then releases it.
    void tap(Window w, KeySym key)
    {
        press(w, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        release(key);
    }
    void press(Window w, KeySym key)
    {
        XSetInputFocus(d_, w, RevertToParent, CurrentTime);
        XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, key), True, CurrentTime);
        XFlush(d_);
    }
    void release(KeySym key)
    {
        XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, key), False, CurrentTime);
        XFlush(d_);
    }

private:
    Display *d_;
};

struct Rgb {
    int r, g, b;
};

// The window's pixels, addressed with (0, 0) at the lower-left corner as
// OpenGL's raster positions are.
class Picture {
public:
    Picture(Display *d, Window w)
    {
        XWindowAttributes a;
        XGetWindowAttributes(d, w, &a);
        width = a.width;
        height = a.height;
        image_ = XGetImage(d, w, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    }
    ~Picture()
    {
        if (image_)
            XDestroyImage(image_);
    }
    bool valid() const { return image_ != nullptr; }
    Rgb at(int x, int y) const
    {
        unsigned long p = XGetPixel(image_, x, height - 1 - y);
        return {(int)((p >> 16) & 0xFF), (int)((p >> 8) & 0xFF), (int)(p & 0xFF)};
    }
    int count(int x0, int y0, int x1, int y1, bool (*colour)(Rgb)) const
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += colour(at(x, y)) ? 1 : 0;
        return n;
    }
    int width = 0, height = 0;

private:
    XImage *image_ = nullptr;
};

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isWhite(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool isLit(Rgb c) { return c.r > 60 || c.g > 60 || c.b > 60; }

// A working directory with the game's data and small stage maps of our own.
std::string prepareDataDir(const TempDir &dir)
{
    fs::path data = fs::path(PROJECT_SOURCE_DIR_PATH) / "data";
    if (fs::exists(data))
        fs::copy(data, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    writeStageMaps(dir.path(), 1, {"~~~~~~~", "~P.O.E~", "~~~~~~~"});
    return dir.path();
}

class GameE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.display())
            GTEST_SKIP() << "no X display";
    }
    Screen screen;
    TempDir dir;
};

} // namespace

TEST_F(GameE2E, ConsoleWindowMenuPlayAndEsc)
{
    Game game(prepareDataDir(dir));
    Window w = screen.waitForWindow(30);
    ASSERT_NE(w, 0u) << "no window titled " << TITLE;

    ASSERT_TRUE(game.waitForOutput(std::string(BANNER[32]) , 60)) << game.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string console = game.output();

    // Heading, then each loaded file's progress line, then the banner with
    // one extra line break before its first line, and nothing after it.
    const std::string heading = "\n\nCARREGANDO ARQUIVOS DO JOGO";
    ASSERT_EQ(console.compare(0, heading.size(), heading), 0) << console;
    size_t banner = console.find("\n\n" + std::string(BANNER[0]));
    ASSERT_NE(banner, std::string::npos);
    std::string expected = "\n";
    for (int line = 0; line < 33; line++) {
        expected += "\n";
        if (BANNER[line]) {
            expected += BANNER[line];
        } else {
            size_t start = banner + expected.size();
            std::string credit = console.substr(start, 43);
            EXPECT_EQ(credit.size(), 43u);
            EXPECT_EQ(credit.substr(0, 3), "|||");
            EXPECT_EQ(credit.substr(40), "|||");
            EXPECT_EQ(credit.find('\n'), std::string::npos) << credit;
            expected += credit;
        }
    }
    EXPECT_EQ(console.substr(banner), expected);
    for (size_t at = heading.size(); at < banner; at += 35)
        EXPECT_EQ(console.compare(at, 2, "\n\n"), 0) << "progress lines: " << console.substr(0, banner);

    // The menu: the title red from (240, 578), PLAY white from (420, 416).
    Picture menu(screen.display(), w);
    ASSERT_TRUE(menu.valid());
    EXPECT_EQ(menu.width, 880);
    EXPECT_EQ(menu.height, 660);
    EXPECT_GT(menu.count(240, 574, 660, 604, isRed), 100);
    EXPECT_EQ(menu.count(200, 574, 239, 604, isLit), 0) << "the title starts at x = 240";
    EXPECT_EQ(menu.count(240, 574, 660, 604, isWhite), 0);
    EXPECT_GT(menu.count(420, 412, 480, 440, isWhite), 30);
    EXPECT_EQ(menu.count(380, 412, 419, 440, isLit), 0) << "PLAY starts at x = 420";
    EXPECT_GT(menu.count(340, 372, 560, 400, isRed), 30) << "GAME STAGE is red";

    // Enter on PLAY loads the stage.
    screen.tap(w, XK_Return);
    EXPECT_TRUE(game.waitForOutput("\n\nMAPA INFERIOR..................OK\n\nMAPA SUPERIOR..................OK", 20))
        << game.output();

    // Esc ends the game only when released.
    screen.press(w, XK_Escape);
    EXPECT_EQ(game.waitForExit(1.0), -1) << "still running while Esc is held";
    screen.release(XK_Escape);
    EXPECT_EQ(game.waitForExit(20), 0);
}

// The real game binary under an X display, driven by real key events
// (XTest): its console, its window (also on the full screen), its menu and
// its end.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "game_checks.h"
#include "island.h"
#include "xdrive.h"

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

struct Area {
    int x, y, width, height;
    bool operator==(const Area &o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// The window's area in root coordinates.
Area areaOf(Display *d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a))
        return {0, 0, 0, 0};
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

// A picture of a whole frame: two snapshots in a row that agree, which a
// frame half drawn into the single-buffered window would not.
bool steadySnapshot(Display *d, Window w, Snapshot &s)
{
    Snapshot first = snapshot(d, w);
    s = snapshot(d, w);
    return s.width > 0 && first.width == s.width && first.height == s.height &&
           changed(first, s, 0, 0, s.width, s.height) < 0.01;
}

class GameE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.display())
            GTEST_SKIP() << "no X display";
    }
    Desktop screen;
    TempDir dir;
};

} // namespace

TEST_F(GameE2E, ConsoleWindowMenuPlayAndEsc)
{
    Game game(GAME_BINARY, prepareDataDir(dir));
    Window w = screen.waitForWindow(TITLE, 30);
    ASSERT_NE(w, 0u) << "no window titled " << TITLE;

    ASSERT_TRUE(game.waitForOutput(std::string(BANNER[32]) , 60)) << game.output();
    ASSERT_TRUE(waitForMenu(screen.display(), w, 30)) << "no menu drawn";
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

    expectEnterPlaysAndEscReleaseQuits(screen, w, game);
}

// Held w, then Shift, then w let go: the release arrives as 'W' and still
// stops the walk. The plum faces the water a half cell ahead, so a walk that
// went on would lose the stage and bring the menu back after the countdown;
// the control at the end walks into the water on purpose to show it would.
// The quince, boxed in by obstacles on the same piece of ground, stays away.
TEST_F(GameE2E, LetterReleasedWithShiftHeldStopsTheWalk)
{
    writeStageMaps(prepareDataDir(dir), 1, {"~~~~~~", "~#E#P~", "~~~~~~"});
    Game game(GAME_BINARY, dir.path());
    Window w = screen.waitForWindow(TITLE, 30);
    ASSERT_NE(w, 0u) << "no window titled " << TITLE;
    ASSERT_TRUE(game.waitForOutput(std::string(BANNER[32]), 60)) << game.output();
    ASSERT_TRUE(waitForMenu(screen.display(), w, 30)) << "no menu drawn";
    screen.tap(w, XK_Return);
    ASSERT_TRUE(game.waitForOutput("MAPA SUPERIOR..................OK", 20)) << game.output();
    auto menuShown = [&] {
        Picture picture(screen.display(), w);
        return picture.valid() && picture.count(240, 574, 660, 604, isRed) > 100;
    };
    ASSERT_TRUE(waitFor([&] { return !menuShown(); }, 10.0)) << "play is not drawn";

    screen.press(w, XK_w);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    screen.press(w, XK_Shift_L);
    screen.release(XK_w);
    screen.release(XK_Shift_L);
    EXPECT_FALSE(waitFor(menuShown, 12.0)) << "the plum walked on into the water";

    // A second of walking takes the plum four units, past the half cell to
    // the water; the countdown lasts three seconds of the clock.
    screen.tap(w, XK_w, 1000);
    EXPECT_TRUE(waitFor(menuShown, 15.0)) << "walking into the water did not lose the stage";
}

// With --fullscreen the window covers the screen, and the menu, the main
// view and the minimap are laid out on the screen's size.
TEST_F(GameE2E, FullscreenCoversTheScreenWithTheMinimapAtAFifth)
{
    prepareDataDir(dir);
    writeStageMaps(dir.path(), 1, FAR_ENEMY_ISLAND);
    Game game(GAME_BINARY, dir.path(), "", {"--fullscreen"});
    Display *d = screen.display();
    Window w = screen.waitForWindow(TITLE, 30);
    ASSERT_NE(w, 0u);
    const Area whole = {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    EXPECT_TRUE(waitFor([&] { return areaOf(d, w) == whole; }, 10))
        << "window at " << areaOf(d, w).x << ", " << areaOf(d, w).y << ", " << areaOf(d, w).width << " x "
        << areaOf(d, w).height;
    // The menu's title starts at (W/2 - 200, H - H/8) of the screen.
    const int W = whole.width, H = whole.height;
    const int MW = W / 5, MH = H / 5;
    auto titleShown = [&] {
        Picture menu(d, w);
        return menu.valid() && menu.count(W / 2 - 200, H - H / 8 - 4, W / 2 + 220, H - H / 8 + 26, isRed) > 100 &&
               menu.count(W / 2 - 240, H - H / 8 - 4, W / 2 - 201, H - H / 8 + 26, isLit) == 0;
    };
    EXPECT_TRUE(waitFor(titleShown, 60)) << game.output();

    // First person, then overhead after two presses of v: the main view
    // changes everywhere, the minimap (straight above the player in either
    // mode) nowhere. The bands just outside its corner changed, so it ends
    // exactly at a fifth of the screen. Each picture is of a whole frame, and
    // each press is seen before the next (a loaded machine draws slowly). The
    // camera key acts once it has been seen released, and the toolkit hands
    // a frame every key event that came since the last: a release and the
    // next press that both came within one slow frame would be one held key.
    // So each release lasts as long as the press before the next press.
    screen.tap(w, XK_Return, 800);
    ASSERT_TRUE(game.waitForOutput("MAPA SUPERIOR..................OK", 20)) << game.output();
    Snapshot firstPerson, behind, overhead;
    ASSERT_TRUE(waitFor([&] { return steadySnapshot(d, w, firstPerson) && !titleShown(); }, 20));
    screen.tap(w, XK_v, 800);
    ASSERT_TRUE(waitFor([&] {
        return steadySnapshot(d, w, behind) && changed(firstPerson, behind, MW, MH, W, H) > 0.2;
    }, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    screen.tap(w, XK_v, 800);
    ASSERT_TRUE(waitFor([&] {
        return steadySnapshot(d, w, overhead) && changed(behind, overhead, MW, MH, W, H) > 0.2;
    }, 20));
    ASSERT_EQ(overhead.width, W);
    ASSERT_EQ(overhead.height, H);
    EXPECT_LT(changed(firstPerson, overhead, 0, 0, MW, MH), 0.01) << "the minimap";
    EXPECT_GT(changed(firstPerson, overhead, MW, 0, MW + 4, MH), 0.9) << "right of the minimap";
    EXPECT_GT(changed(firstPerson, overhead, 0, MH, MW, MH + 4), 0.9) << "above the minimap";
    EXPECT_GT(changed(firstPerson, overhead, MW, MH, W, H), 0.5) << "the main view";

    screen.tap(w, XK_Escape);
    EXPECT_EQ(game.waitForExit(20), 0);
}

// The toolkit's -geometry places the window, with the game's own size where
// it gives only a position, and the menu is laid out on the window it gives.
TEST_F(GameE2E, GeometryPlacesTheWindow)
{
    prepareDataDir(dir);
    const struct {
        const char *geometry;
        Area area;
    } cases[] = {{"440x330+20+30", {20, 30, 440, 330}}, {"+20+30", {20, 30, 880, 660}}};
    for (const auto &c : cases) {
        Game game(GAME_BINARY, dir.path(), "", {"-geometry", c.geometry});
        Display *d = screen.display();
        Window w = screen.waitForWindow(TITLE, 30);
        ASSERT_NE(w, 0u) << c.geometry;
        EXPECT_TRUE(waitFor([&] { return areaOf(d, w) == c.area; }, 10))
            << c.geometry << ": window at " << areaOf(d, w).x << ", " << areaOf(d, w).y << ", "
            << areaOf(d, w).width << " x " << areaOf(d, w).height;
        const int W = c.area.width, H = c.area.height;
        EXPECT_TRUE(waitFor([&] {
            Picture menu(d, w);
            return menu.valid() && menu.count(W / 2 - 200, H - H / 8 - 4, W / 2 + 220, H - H / 8 + 26, isRed) > 100;
        }, 60)) << c.geometry << ": no menu title at the top of the window";
        screen.tap(w, XK_Escape);
        EXPECT_EQ(game.waitForExit(30), 0) << c.geometry;
    }
}

// Ctrl+C in the console ends the game as it always did: the controller layer
// leaves the interrupt signal alone.
TEST_F(GameE2E, InterruptEndsTheGame)
{
    Game game(GAME_BINARY, prepareDataDir(dir));
    ASSERT_NE(screen.waitForWindow(TITLE, 30), 0u);
    ASSERT_TRUE(game.waitForOutput(std::string(BANNER[32]), 60)) << game.output();
    kill(game.pid(), SIGINT);
    EXPECT_EQ(game.waitForExit(20), 128 + SIGINT);
}

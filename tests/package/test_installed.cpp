// The installed game, started from a folder that holds none of its files:
// it finds its data folder, prints byte for byte what the game in its source
// tree's data/ prints, draws the menu, starts stage 1 on Enter and ends with
// status 0 when Esc is released. Run by check.sh for each installation, which
// names the binary in TREMORANT_INSTALLED and the folder to start it from in
// TREMORANT_START_DIR.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "game_checks.h"
#include "xdrive.h"

namespace {

const char *const TITLE = "TREMORANT II: Plums and Quinces";
const char *const BANNER_END = "\n|||||||||||||||||||||||||||||||||||||||||||";
const int BANNER_LINES = 33;

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isWhite(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// The console up to the end of the banner, once it has all been printed.
std::string startupConsole(Game &game)
{
    bool complete = waitFor(
        [&] {
            const std::string &text = game.output();
            size_t at = 0;
            int borders = 0;
            while ((at = text.find(BANNER_END, at)) != std::string::npos) {
                borders++;
                at += 1;
            }
            return borders >= 5; // the banner's fifth and last border line
        },
        30);
    EXPECT_TRUE(complete) << game.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return game.output();
}

std::string fromEnvironment(const char *name)
{
    const char *value = getenv(name);
    return value ? value : "";
}

TEST(Installed, StartsElsewhereShowsTheSameConsoleAndMenuPlaysAndQuits)
{
    const std::string installed = fromEnvironment("TREMORANT_INSTALLED");
    const std::string startDir = fromEnvironment("TREMORANT_START_DIR");
    ASSERT_FALSE(installed.empty() || startDir.empty()) << "check.sh names the installed binary and the folder";
    Desktop screen;
    ASSERT_NE(screen.display(), nullptr) << "no X display";

    std::string today;
    {
        Game reference(GAME_BINARY, PROJECT_SOURCE_DIR_PATH "/data");
        ASSERT_NE(screen.waitForWindow(TITLE, 20), 0u);
        today = startupConsole(reference);
    }
    ASSERT_EQ(std::count(today.begin(), today.end(), '\n'), 2 + 9 * 2 + 1 + BANNER_LINES) << today;
    ASSERT_TRUE(waitFor([&] { return screen.waitForWindow(TITLE, 0) == 0; }, 10)) << "the reference window stays";

    Game game(installed, startDir);
    Window w = screen.waitForWindow(TITLE, 20);
    ASSERT_NE(w, 0u) << "no window titled " << TITLE;
    EXPECT_EQ(startupConsole(game), today);

    // The first frame may come a while after the console under load.
    EXPECT_TRUE(waitFor(
        [&] {
            Picture menu(screen.display(), w);
            return menu.valid() && menu.count(240, 574, 660, 604, isRed) > 100 &&
                   menu.count(420, 412, 480, 440, isWhite) > 30;
        },
        10))
        << "no menu: the red title and PLAY highlighted in white";

    expectEnterPlaysAndEscReleaseQuits(screen, w, game);
}

} // namespace

// The real game on the committed data/: it loads every texture and model
// without a complaint, and PLAY on the menu starts stage 1 from its maps,
// in which the plum walks toward the hole.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <thread>

#include "files.h"
#include "island.h"
#include "xdrive.h"

namespace {

const std::string DATA = std::string(PROJECT_SOURCE_DIR_PATH) + "/data";

bool isLit(Rgb c)
{
    return c.r > 40 || c.g > 40 || c.b > 40;
}

TEST(Play, TheGameStartsStageOneFromTheCommittedData)
{
    Desktop screen;
    if (!screen.display())
        GTEST_SKIP() << "no X display";
    TempDir scratch;
    const std::string errors = scratch.path() + "/stderr.txt";
    Game game(GAME_BINARY, DATA, errors);
    Window w = screen.waitForWindow("TREMORANT II: Plums and Quinces", 30);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(game.waitForOutput("|||              CONTROLES              |||", 60)) << game.output();
    ASSERT_TRUE(waitForMenu(screen.display(), w, 30)) << "no menu drawn";
    screen.tap(w, XK_Return);
    ASSERT_TRUE(game.waitForOutput("\n\nMAPA INFERIOR..................OK\n\nMAPA SUPERIOR..................OK", 20))
        << game.output();
    // Two cells to the right is the hole: walk there, the stage going on.
    screen.press(w, XK_w);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    screen.release(XK_w);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(game.running());
    Picture play(screen.display(), w);
    ASSERT_TRUE(play.valid());
    EXPECT_GT(play.count(0, 0, play.width, play.height, isLit), play.width * play.height / 2)
        << "the island, the sea and the sky fill the window";

    screen.press(w, XK_Escape);
    screen.release(XK_Escape);
    EXPECT_EQ(game.waitForExit(20), 0);
    const std::string console = game.output();
    for (const char *complaint : {"Error", "error", "warning", "Warning", "can't", "Unknown"})
        EXPECT_EQ(console.find(complaint), std::string::npos) << complaint << " in:\n" << console;
    EXPECT_EQ(readText(errors), "") << "no message box, no library message";
}

} // namespace

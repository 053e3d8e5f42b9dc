// The real game under an X display, playing a stage of our own: the picture
// of each camera mode, cycled with v, and the minimap in the lower-left corner.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "island.h"
#include "xdrive.h"

namespace fs = std::filesystem;

namespace {

const int WIDTH = 880, HEIGHT = 660;
const int MINIMAP_WIDTH = WIDTH / 5, MINIMAP_HEIGHT = HEIGHT / 5;

// A picture of the whole window, or none when it has another size.
Snapshot windowSnapshot(Display *d, Window w)
{
    Snapshot s = snapshot(d, w);
    return s.width == WIDTH && s.height == HEIGHT ? s : Snapshot();
}

// The main view, without the minimap's corner and the band of the heads-up
// text (whose timer changes from picture to picture).
double mainViewChanged(const Snapshot &a, const Snapshot &b)
{
    return changed(a, b, MINIMAP_WIDTH, 0, WIDTH, HEIGHT - HEIGHT / 10 - 30);
}

// Share of the minimap's pixels that differ from the main view shrunk five
// times into the same corner.
double minimapAgainstShrunkView(const Snapshot &s)
{
    int n = 0;
    for (int y = 0; y < MINIMAP_HEIGHT; y++)
        for (int x = 0; x < MINIMAP_WIDTH; x++)
            n += differ(s.at(x, y), s.at(5 * x + 2, 5 * y + 2));
    return (double)n / (MINIMAP_WIDTH * MINIMAP_HEIGHT);
}

// The window's picture once its main view has settled (two pictures 200 ms
// apart differ in under 1 % of it), or the last one taken after ten
// seconds: on a loaded machine the stage's first frames, and the frame
// that takes a key, come late.
Snapshot settledSnapshot(Display *d, Window w)
{
    Snapshot last = windowSnapshot(d, w);
    for (int tries = 0; tries < 50; tries++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Snapshot next = windowSnapshot(d, w);
        if (!last.pixels.empty() && !next.pixels.empty() && mainViewChanged(last, next) < 0.01)
            return next;
        last = next;
    }
    return last;
}

class CameraE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.display())
            GTEST_SKIP() << "no X display";
    }
    Desktop screen;
    TempDir dir;
};

TEST_F(CameraE2E, EachModeShowsItsOwnPictureAndTheMinimapItsOwn)
{
    fs::copy(fs::path(PROJECT_SOURCE_DIR_PATH) / "data", dir.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    writeStageMaps(dir.path(), 1, FAR_ENEMY_ISLAND);
    Game game(GAME_BINARY, dir.path());
    Window w = screen.waitForWindow("TREMORANT II: Plums and Quinces", 30);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(game.waitForOutput("MODELOS........................OK", 60)) << game.output();
    ASSERT_TRUE(waitForMenu(screen.display(), w, 30)) << "no menu drawn";
    screen.tap(w, XK_Return);
    ASSERT_TRUE(game.waitForOutput("MAPA SUPERIOR..................OK", 20)) << game.output();

    std::vector<Snapshot> modes;
    for (int mode = 0; mode < 3; mode++) {
        if (mode > 0)
            screen.tap(w, XK_v);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        modes.push_back(settledSnapshot(screen.display(), w));
        ASSERT_FALSE(modes.back().pixels.empty()) << "no picture of mode " << mode;
    }
    screen.tap(w, XK_v);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Snapshot again = settledSnapshot(screen.display(), w);
    ASSERT_FALSE(again.pixels.empty());

    EXPECT_GT(mainViewChanged(modes[0], modes[1]), 0.2) << "first person to behind the player";
    EXPECT_GT(mainViewChanged(modes[1], modes[2]), 0.2) << "behind the player to overhead";
    EXPECT_GT(mainViewChanged(modes[2], modes[0]), 0.2) << "overhead to first person";
    EXPECT_LT(mainViewChanged(modes[0], again), 0.05) << "a third press of v returns to the first person";

    // The overhead view looks like a nearer minimap; the other two do not.
    EXPECT_GT(minimapAgainstShrunkView(modes[0]), 0.4);
    EXPECT_GT(minimapAgainstShrunkView(modes[1]), 0.4);
    for (int mode = 1; mode < 3; mode++) {
        EXPECT_LT(changed(modes[0], modes[mode], 0, 0, MINIMAP_WIDTH, MINIMAP_HEIGHT), 0.05)
            << "the minimap does not follow the camera mode " << mode;
    }

    screen.tap(w, XK_Escape);
    EXPECT_EQ(game.waitForExit(20), 0);
}

} // namespace

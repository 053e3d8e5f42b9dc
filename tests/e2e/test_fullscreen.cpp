// The real game started with --fullscreen under an X display: its window
// covers the screen, and the menu, the main view and the minimap are laid
// out on the screen's size.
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

const char *const TITLE = "TREMORANT II: Plums and Quinces";

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isLit(Rgb c) { return c.r > 60 || c.g > 60 || c.b > 60; }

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

// A whole window's pixels, kept after the picture is gone.
struct Snapshot {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb &at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

Snapshot snapshot(Display *d, Window w)
{
    Picture picture(d, w);
    Snapshot s;
    if (!picture.valid())
        return s;
    s.width = picture.width;
    s.height = picture.height;
    for (int y = 0; y < s.height; y++)
        for (int x = 0; x < s.width; x++)
            s.pixels.push_back(picture.at(x, y));
    return s;
}

bool differ(const Rgb &a, const Rgb &b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
}

// Share of the pixels of [x0, x1) x [y0, y1) that differ between two pictures.
double changed(const Snapshot &a, const Snapshot &b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += differ(a.at(x, y), b.at(x, y));
    return (double)n / ((x1 - x0) * (y1 - y0));
}

class FullscreenE2E : public ::testing::Test {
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

TEST_F(FullscreenE2E, WindowCoversTheScreenAndTheMinimapIsAFifthOfIt)
{
    fs::copy(fs::path(PROJECT_SOURCE_DIR_PATH) / "data", dir.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The enemy stands far from the player, so the stage stays undecided.
    writeStageMaps(dir.path(), 1, {"~~~~~~~~~~~~~",
                                   "~..........E~",
                                   "~...........~",
                                   "~....#......~",
                                   "~.O.........~",
                                   "~...P...X...~",
                                   "~...........~",
                                   "~~~~~~~~~~~~~"});
    Game game(GAME_BINARY, dir.path(), "", {"--fullscreen"});
    Display *d = screen.display();
    Window w = screen.waitForWindow(TITLE, 30);
    ASSERT_NE(w, 0u);
    const Area whole = {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    EXPECT_TRUE(waitFor([&] { return areaOf(d, w) == whole; }, 10))
        << "window at " << areaOf(d, w).x << ", " << areaOf(d, w).y << ", " << areaOf(d, w).width << " x "
        << areaOf(d, w).height;
    ASSERT_TRUE(game.waitForOutput("MODELOS........................OK", 60)) << game.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The menu's title starts at (W/2 - 200, H - H/8) of the screen.
    const int W = whole.width, H = whole.height;
    Picture menu(d, w);
    ASSERT_TRUE(menu.valid());
    EXPECT_GT(menu.count(W / 2 - 200, H - H / 8 - 4, W / 2 + 220, H - H / 8 + 26, isRed), 100);
    EXPECT_EQ(menu.count(W / 2 - 240, H - H / 8 - 4, W / 2 - 201, H - H / 8 + 26, isLit), 0);

    screen.tap(w, XK_Return);
    ASSERT_TRUE(game.waitForOutput("MAPA SUPERIOR..................OK", 20)) << game.output();
    // First person, then overhead after two presses of v: the main view
    // changes everywhere, the minimap (straight above the player in either
    // mode) nowhere. The bands just outside its corner changed, so it ends
    // exactly at a fifth of the screen.
    Snapshot firstPerson = snapshot(d, w);
    screen.tap(w, XK_v);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screen.tap(w, XK_v);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Snapshot overhead = snapshot(d, w);
    ASSERT_EQ(firstPerson.width, W);
    ASSERT_EQ(firstPerson.height, H);
    ASSERT_EQ(overhead.width, W);
    ASSERT_EQ(overhead.height, H);
    const int MW = W / 5, MH = H / 5;
    EXPECT_LT(changed(firstPerson, overhead, 0, 0, MW, MH), 0.01) << "the minimap";
    EXPECT_GT(changed(firstPerson, overhead, MW, 0, MW + 4, MH), 0.9) << "right of the minimap";
    EXPECT_GT(changed(firstPerson, overhead, 0, MH, MW, MH + 4), 0.9) << "above the minimap";
    EXPECT_GT(changed(firstPerson, overhead, MW, MH, W, H), 0.5) << "the main view";

    screen.tap(w, XK_Escape);
    EXPECT_EQ(game.waitForExit(20), 0);
}

// What the desktop learns of the game's window, read with xprop as a
// desktop's task bar reads it: the class that the launcher's
// StartupWMClass names, the owner's process and the plum icon in each size.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cstdio>
#include <string>
#include <vector>

#include "island.h"
#include "xdrive.h"

namespace {

const std::string DATA = std::string(PROJECT_SOURCE_DIR_PATH) + "/data";

std::string commandOutput(const std::string &command)
{
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        text.append(chunk, n);
    pclose(pipe);
    return text;
}

} // namespace

TEST(Desktop, TheWindowNamesItsClassItsProcessAndItsIcon)
{
    Desktop screen;
    if (!screen.display())
        GTEST_SKIP() << "no X display";
    TempDir dir;
    Game game(GAME_BINARY, DATA, dir.path() + "/stderr.txt");
    Window w = screen.waitForWindow("TREMORANT II: Plums and Quinces", 60);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(game.waitForOutput("|||              CONTROLES              |||", 60)) << game.output();
    const std::string xprop = "xprop -display '" + std::string(DisplayString(screen.display())) +
                              "' -len 100000000 -id " + std::to_string(w) + " ";
    EXPECT_EQ(commandOutput(xprop + "WM_CLASS"), "WM_CLASS(STRING) = \"tremorant\", \"tremorant\"\n");
    EXPECT_EQ(commandOutput(xprop + "_NET_WM_PID"), "_NET_WM_PID(CARDINAL) = " + std::to_string(game.pid()) + "\n");

    const std::string icon = commandOutput(xprop + "_NET_WM_ICON");
    // xprop heads each image with "Icon (W x H):".
    std::vector<std::string> sizes;
    const std::string head = "Icon (";
    for (size_t at = icon.find(head); at != std::string::npos; at = icon.find(head, at)) {
        at += head.size();
        sizes.push_back(icon.substr(at, icon.find(')', at) - at));
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"48 x 48", "64 x 64", "128 x 128", "256 x 256"}));
}

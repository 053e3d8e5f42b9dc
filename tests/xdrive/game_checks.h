// Checks shared by the tests that drive the real game with key events.
#ifndef TEST_GAME_CHECKS_H
#define TEST_GAME_CHECKS_H

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "xdrive.h"

// From the menu with PLAY highlighted: Enter loads the stage (its two map
// lines appear), and Esc ends the game with status 0 only once released.
inline void expectEnterPlaysAndEscReleaseQuits(Desktop &screen, Window w, Game &game)
{
    screen.tap(w, XK_Return);
    EXPECT_TRUE(game.waitForOutput("\n\nMAPA INFERIOR..................OK\n\nMAPA SUPERIOR..................OK", 20))
        << game.output();
    screen.press(w, XK_Escape);
    EXPECT_EQ(game.waitForExit(1.0), -1) << "still running while Esc is held";
    screen.release(XK_Escape);
    EXPECT_EQ(game.waitForExit(20), 0);
}

#endif

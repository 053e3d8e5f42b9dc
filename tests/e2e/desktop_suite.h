// A suite of tests that drive the real game on the X display, with one
// connection for the whole suite: a virtual X server resets when its last
// client leaves, and a test connecting during the reset would find no
// display. Each test also gets a temporary working folder.
#ifndef TEST_DESKTOP_SUITE_H
#define TEST_DESKTOP_SUITE_H

#include <gtest/gtest.h>

#include "island.h"
#include "xdrive.h"

class DesktopSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktop = new Desktop; }
    static void TearDownTestSuite()
    {
        delete desktop;
        desktop = nullptr;
    }
    void SetUp() override
    {
        if (!screen.display())
            GTEST_SKIP() << "no X display";
    }
    inline static Desktop *desktop = nullptr;
    Desktop &screen = *desktop;
    TempDir dir;
};

#endif

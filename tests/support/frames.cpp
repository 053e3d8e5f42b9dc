/*
 * Drives the game one frame at a time through its shared state and keyboard callbacks. The two
 * begin functions first reset everything, then leave the menu, so that runFrame() takes its play
 * branch.
 */
#include "frames.h"

#include <stdexcept>

#include "keyboard.h"
#include "menu.h"
#include "reset.h"
#include "stage.h"
#include "state.h"

void runFrame()
{
    if (onMenu) {
        updateMenu();
    } else {
        runPlayRules();
    }
}

void runFrames(int n)
{
    for (int f = 0; f < n; f++)
        runFrame();
}

int runFramesUntil(const std::function<bool()> &done, int limit)
{
    for (int f = 1; f <= limit; f++) {
        runFrame();
        // Tested only after a frame, so a condition that already holds still costs one frame, and
        // a limit of 0 gives -1.
        if (done())
            return f;
    }
    return -1;
}

void beginPlay(const Island &island)
{
    resetToProgramStart();
    onMenu = false;
    startIsland(island);
}

void beginStage(int n)
{
    resetToProgramStart();
    onMenu = false;
    // Set after the reset, which puts the stage back to 1.
    gameStage = n;
    stageInit();
}

void holdKey(unsigned char key)
{
    if (key == 27)
        throw std::invalid_argument("releasing Esc would end the test program");
    onKeyDown(key, 0, 0);
}

void releaseKey(unsigned char key)
{
    if (key == 27)
        throw std::invalid_argument("releasing Esc would end the test program");
    onKeyUp(key, 0, 0);
}

void holdKeyFor(unsigned char key, int n)
{
    holdKey(key);
    runFrames(n);
    releaseKey(key);
}

void placePlayer(int row, int column)
{
    posX = grassExtension * row;
    posZ = grassExtension * column;
}

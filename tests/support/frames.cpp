#include "frames.h"

#include "camera.h"
#include "enemies.h"
#include "menu.h"
#include "stage.h"
#include "state.h"

void runFrame()
{
    if (onMenu) {
        updateMenu();
    } else {
        updateState();
        updateEnemiesState();
        advanceQueuedTurn();
    }
}

void runFrames(int n)
{
    for (int f = 0; f < n; f++)
        runFrame();
}

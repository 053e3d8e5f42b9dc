/*
 * Restores the shared state in layers: the game's own stage reset runs first, then the values that
 * differ at program start are set over it, and last the keys and events are cleared.
 */
#include "reset.h"

#include "events.h"
#include "holds.h"
#include "stage.h"
#include "state.h"

// Writes the flags directly instead of calling the key-up callback, so no release action runs. The
// holder masks are cleared with them, lest a key still count as held.
static void releaseAllKeys()
{
    upPressed = downPressed = leftPressed = rightPressed = false;
    upFlag = downFlag = leftFlag = rightFlag = false;
    spacePressed = spaceFlag = false;
    vPressed = vFlag = false;
    zPressed = xPressed = false;
    enterPressed = enterFlag = false;
    running = false;
    for (unsigned &holders : keyHolders)
        holders = 0;
}

void resetToProgramStart()
{
    cleanTheHouse();
    // The stage-start reset differs from the program start in a few values.
    roty = 0.0f;
    fpsSpeed = 5;
    timer = 30;
    timer1 = 3;
    timer2 = 0;
    m = 0;
    onMenu = true;
    for (int e = 0; e < 5; e++)
        menuCurrent[e] = 0.0f;
    // The first menu entry is the current one, the other four are off.
    menuCurrent[0] = 1.0f;
    gameSpeed = 3;
    gameStage = 1;
    gameTime = 30;
    gameTime1 = 3;
    gameTime2 = 0;
    camMode = 0;
    cam1arm = 8.0f;
    releaseAllKeys();
    eventsClear();
    eventsStageBegins();
}

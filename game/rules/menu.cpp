#include "menu.h"

#include <cstdlib>

#include "events.h"
#include "keyboard.h"
#include "settings.h"
#include "stage.h"
#include "state.h"

static void moveHighlight(int from, int to)
{
    menuCurrent[from] = 0.0f;
    menuCurrent[to] = 1.0f;
    eventPost(EVENT_MENU_MOVE, 0, 0, 0);
}

static void setGameTime(int seconds)
{
    gameTime = seconds;
    gameTime1 = seconds / 10;
    gameTime2 = seconds % 10;
}

static void updatePlayEntry()
{
    if (enterPressed) {
        stageInit();
        onMenu = false;
    }
    if (downPressed)
        moveHighlight(MENU_PLAY, MENU_STAGE);
}

// Up and Down on the three settings; Up is handled first, so when both keys
// arrive in one frame both neighbours end up highlighted.
static void updateVerticalKeys(int entry)
{
    if (upPressed)
        moveHighlight(entry, entry - 1);
    if (downPressed)
        moveHighlight(entry, entry + 1);
}

// The player's own stage is the only one on offer.
static void updateStageEntry()
{
    updateVerticalKeys(MENU_STAGE);
    if (gameStage == OWN_STAGE)
        return;
    if (leftPressed && gameStage > 1)
        gameStage = gameStage - 1;
    if (rightPressed && gameStage <= 8)
        gameStage = gameStage + 1;
}

// The two tests of each direction are ordered so one press moves one step.
static void updateTimeEntry()
{
    updateVerticalKeys(MENU_TIME);
    if (leftPressed) {
        if (gameTime == 45)
            setGameTime(30);
        if (gameTime == 60)
            setGameTime(45);
    }
    if (rightPressed) {
        if (gameTime == 45)
            setGameTime(60);
        if (gameTime == 30)
            setGameTime(45);
    }
}

static void updateSpeedEntry()
{
    updateVerticalKeys(MENU_SPEED);
    if (leftPressed && gameSpeed > 1)
        gameSpeed = gameSpeed - 1;
    if (rightPressed && gameSpeed <= 2)
        gameSpeed = gameSpeed + 1;
}

static void updateExitEntry()
{
    if (upPressed)
        moveHighlight(MENU_EXIT, MENU_SPEED);
    if (enterPressed)
        exit(0);
}

void updateMenu()
{
    keyFlags();
    const int stage = gameStage, time = gameTime, speed = gameSpeed;
    int entry = 0;
    while (entry < MENU_ENTRIES && menuCurrent[entry] != 1.0f)
        entry++;
    switch (entry) {
    case MENU_PLAY: updatePlayEntry(); break;
    case MENU_STAGE: updateStageEntry(); break;
    case MENU_TIME: updateTimeEntry(); break;
    case MENU_SPEED: updateSpeedEntry(); break;
    case MENU_EXIT: updateExitEntry(); break;
    default: break;
    }
    if (gameStage != stage || gameTime != time || gameSpeed != speed) {
        eventPost(EVENT_MENU_SET, 0, 0, 0);
        settingsMenuChanged();
    }
}

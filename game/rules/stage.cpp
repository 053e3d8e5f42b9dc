/*
 * Sets up stages and runs the rules of one play frame. runPlayRules leads through updateState,
 * which either runs the timer or, once the stage is decided, the closing countdown in gameEnded;
 * that in turn returns to the menu or starts the next stage within the same frame. The timer and
 * the countdown share the frame counter m, and the loops here use the global i and j, so nothing
 * called inside them may change those.
 */
#include "stage.h"

#include <cstdio>
#include <string>

#include "camera.h"
#include "collapse.h"
#include "console.h"
#include "cracker.h"
#include "enemies.h"
#include "events.h"
#include "player.h"
#include "random.h"
#include "stagemap.h"
#include "state.h"

StageFile ownStage;
uint64_t stageStartRandom = 0;
bool stageFollowedWin = false;

bool openOwnStage(const char *path)
{
    std::string error;
    if (!loadStageFile(path, &ownStage, &error)) {
        fprintf(stderr, "tremorant: %.400s\n", error.c_str());
        return false;
    }
    gameStage = OWN_STAGE;
    return true;
}

void stageInit()
{
    // Taken before any of the set-up below, so a replay that starts from this state repeats
    // whatever that draws.
    stageStartRandom = randomState();
    // Callers that follow a win set this to true after stageInit returns; set earlier, it would be
    // lost here.
    stageFollowedWin = false;
    // Has to come before the maps and starting positions are laid, since it wipes the grids, the
    // enemies and the player.
    cleanTheHouse();
    if (gameStage == OWN_STAGE) {
        initGridsFromStage(ownStage);
        consoleProgress("YOUR STAGE");
    } else {
        initLowerGrid(gameStage);
        initUpperGrid(gameStage);
    }
    setEnemyStartingPosition();
    setSelfStartingPosition();
    timer = gameTime;
    // A higher speed gives a smaller number: speeds 1, 2 and 3 give 11, 6 and 1.
    fpsSpeed = 16 - 5 * gameSpeed;
    eventsStageBegins();
    eventPostAtPlayer(EVENT_STAGE_START);
}

static void clearGrids()
{
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            lowerGrid[i][j] = GROUND_WATER;
            upperGrid[i][j] = OBJECT_EMPTY;
            heightGrid[i][j] = 0.0f;
            speedGrid[i][j] = 0.0f;
        }
    }
}

static void clearEnemies()
{
    for (i = 0; i < ENEMY_SLOTS; i++) {
        posXenemy[i] = 0.0f;
        posYenemy[i] = 1.02f;
        posZenemy[i] = 0.0f;
        movesEnemy[i] = 0;
        rotYenemy[i] = 0.0f;
        queueRotYenemy[i] = 0.0f;
        speedXenemy[i] = 0.0f;
        speedYenemy[i] = 0.0f;
        speedZenemy[i] = 0.0f;
        enemySide[i] = 0;
        enemyAiFlag[i] = 0;
        fellWaterEnemy[i] = false;
        enemyAlive[i] = 0;
    }
}

static void clearPlayer()
{
    roty = 180.0f;
    queueRoty = 0.0f;
    rotx = 90.0f;
    speedX = 0.0f;
    speedY = 0.0f;
    speedZ = 0.0f;
    posX = 0.0f;
    posY = 1.02f;
    posZ = 0.0f;
    headPosAux = 0.0f;
    heightLimit = -5.0f;
    posYOffset = 1.02f;
    nextX = 0.0f;
    nextZ = 0.0f;
    facing = 0.0f;
    face = 0;
}

// Puts the stage's variables back to their resting values. Clearing countingDown lets gameEnded
// post an outcome again, and countDown returns to 3. The frame counter m is not touched.
void cleanTheHouse()
{
    clearGrids();

    playerGrid[0] = 0;
    playerGrid[1] = 0;
    for (i = 0; i < ENEMY_SLOTS; i++) {
        enemyGrid[i][0] = 0;
        enemyGrid[i][1] = 0;
    }

    collisionX = 0.0f;
    collisionZ = 0.0f;
    collisionAux = false;
    collision = false;
    onHole = false;
    fellWater = false;

    clearEnemies();

    enemiesAlive = 0;
    countDown = 3;
    countingDown = false;
    wonStage = false;

    clearPlayer();
}

// The player's half of a play frame after the clock's: moves, camera
// keys, the crack weapon and the island's collapses.
static void updatePlayerAndIsland()
{
    updatePosition();
    checkCamDistance();
    checkCamMode();
    updateCracker();
    checkEarthquake();
    checkCrackquake();
}

void updateState()
{
    eventsFrameBegins();
    updateHeightGrid();
    // Reckoned afresh in each frame, the countdown's included. A fall outranks a win when both
    // hold.
    wonStage = enemiesAlive == 0 && !fellWater;
    if (fellWater || enemiesAlive == 0)
        gameEnded();
    else
        updateTimer();
    // Runs after gameEnded too, so when that has just begun the next stage, this already works on
    // the new island.
    updatePlayerAndIsland();
}

// The stage timer's seconds that tick aloud.
static const int LOW_TIMER_SECONDS = 5;

void updateTimer()
{
    m = m + 1;
    // One timer second is FRAMES_PER_SECOND calls. When the timer reaches 0, fellWater is set
    // below, and updateState acts on it in the next frame.
    if (m == FRAMES_PER_SECOND && timer > 0) {
        m = 0;
        timer = timer - 1;
        if (timer > 0 && timer <= LOW_TIMER_SECONDS)
            eventPostAtPlayer(EVENT_TIMER_LOW, timer);
    }
    // Running out of time counts as falling into the sea.
    if (timer == 0)
        fellWater = true;
    timer1 = timer / 10;
    timer2 = timer % 10;
}

// Freezes walking, turning, cracking and the camera mode for the rest of the stage.
static void releasePlayKeys()
{
    // gameEnded calls this in every frame of the countdown, so a key pressed meanwhile is dropped
    // again. The z and x keys are left alone.
    rightPressed = false;
    rightFlag = false;
    leftPressed = false;
    leftFlag = false;
    upPressed = false;
    downPressed = false;
    spacePressed = false;
    spaceFlag = false;
    vPressed = false;
    vFlag = false;
}

// No stage follows the ninth or the player's own.
static bool lastStage()
{
    return gameStage == 9 || gameStage == OWN_STAGE;
}

static void postOutcome()
{
    // A loss is a game over on any stage. A win on stage 3 clears the stage, while one on stage 9
    // or the player's own is the victory.
    int kind = !wonStage ? EVENT_GAME_OVER : lastStage() ? EVENT_VICTORY : EVENT_STAGE_CLEAR;
    eventPostAtPlayer(kind);
    if (gameStage == OWN_STAGE)
        consoleWrite(wonStage ? "\n\nYOUR STAGE IS WON" : "\n\nYOUR STAGE IS LOST: PLAY ON THE MENU TRIES IT AGAIN");
}

void gameEnded()
{
    releasePlayKeys();
    // countingDown is still false only in the first frame after the stage is decided, so the
    // outcome is posted once.
    if (!countingDown)
        postOutcome();
    countingDown = true;
    m = m + 1;
    // m carries on from updateTimer, so the first step may come after less than a full second. The
    // count goes 3, 2, 1, 0; events are posted for 2 and 1, and 0 is handled just below in the
    // same call.
    if (m == FRAMES_PER_SECOND && countDown > 0) {
        m = 0;
        countDown = countDown - 1;
        if (countDown > 0)
            eventPostAtPlayer(EVENT_COUNTDOWN, countDown);
    }
    if (countDown == 0) {
        if (!wonStage || lastStage()) {
            onMenu = true;
            eventPost(EVENT_MENU_RETURN, 0, 0, 0);
        } else {
            // The number must rise before stageInit, which picks the maps by it.
            gameStage = gameStage + 1;
            stageInit();
            stageFollowedWin = true;
        }
    }
}

// Begins gameStage, which the caller has already set, as a win would have: after stageInit it runs
// what is left of the winning frame, the rest of updateState and then of runPlayRules. The two
// must stay in step, or a stage replayed on its own would differ from the run it came from.
void stageInitAfterWin()
{
    releasePlayKeys();
    stageInit();
    stageFollowedWin = true;
    updatePlayerAndIsland();
    updateEnemiesState();
    advanceQueuedTurn();
}

void runPlayRules()
{
    updateState();
    updateEnemiesState();
    advanceQueuedTurn();
}

#include "enemies.h"

#include "cells.h"
#include "events.h"
#include "random.h"
#include "state.h"

// A move carries an enemy one cell: 80 frames of 0.05.
static const int MOVE_FRAMES = 80;
static const float ENEMY_STEP = 0.05f;
static const float TURN_STEP = 10.0f;
static const float FALL_ACCELERATION = 0.01f;

// Step per frame along X and Z for each side, side 4 staying in place.
static const float sideStepX[5] = {0, ENEMY_STEP, 0, -ENEMY_STEP, 0};
static const float sideStepZ[5] = {-ENEMY_STEP, 0, ENEMY_STEP, 0, 0};

void updateEnemiesState()
{
    checkEnemyCollision();
    updateEnemyPosition();
}

void updateEnemyPosition()
{
    for (i = 0; i < ENEMY_SLOTS; i++) {
        if (enemyAlive[i] != 1)
            continue;
        if (enemyAiFlag[i] == 0)
            aiChooseSide(i);
        // An enemy turns in place and only then walks.
        if (queueRotYenemy[i] != rotYenemy[i])
            rotateEnemy(i);
        else
            moveEnemy(i);
    }
}

// Enemies walk only onto intact grass without an obstacle, and never onto an
// enemy start cell, their own included.
static bool isFreeCell(int row, int column)
{
    int object = objectAt(row, column);
    return groundAt(row, column) == GROUND_GRASS && object != OBJECT_OBSTACLE &&
           object != OBJECT_ENEMY_START;
}

static bool isFreeSide(int e, int side)
{
    return isFreeCell(enemyGrid[e][0] + sideRow[side], enemyGrid[e][1] + sideColumn[side]);
}

static bool hasFreeSide(int e)
{
    for (int side = 0; side < 4; side++) {
        if (isFreeSide(e, side))
            return true;
    }
    return false;
}

void aiChooseSide(int e)
{
    int side = SIDE_STAY;
    if (hasFreeSide(e)) {
        // Drawing until a free side comes up makes every free side equally likely.
        do {
            side = (int)randomBelow(4);
        } while (!isFreeSide(e, side));
    }
    enemySide[e] = side;
    enemyAiFlag[e] = 1;
    queueRotYenemy[e] = side * 90.0f;
}

void rotateEnemy(int e)
{
    if (queueRotYenemy[e] > rotYenemy[e])
        rotYenemy[e] += TURN_STEP;
    if (rotYenemy[e] > queueRotYenemy[e])
        rotYenemy[e] -= TURN_STEP;
}

void moveEnemy(int e)
{
    speedXenemy[e] = sideStepX[enemySide[e]];
    speedZenemy[e] = sideStepZ[enemySide[e]];
    posXenemy[e] += speedXenemy[e];
    posZenemy[e] += speedZenemy[e];
    movesEnemy[e] += 1;
    if (movesEnemy[e] == MOVE_FRAMES) {
        movesEnemy[e] = 0;
        enemyAiFlag[e] = 0;
    }
}

// Records the cell of enemy e; water or sinking ground under it takes its footing for good.
static void locateEnemy(int e)
{
    for (j = 0; j < GRID_SIZE; j++) {
        for (k = 0; k < GRID_SIZE; k++) {
            examineCell(j, k);
            if (!insideExaminedCell(posXenemy[e], posZenemy[e]))
                continue;
            if (isDeadlyGround(lowerGrid[j][k]) && !fellWaterEnemy[e]) {
                fellWaterEnemy[e] = true;
                eventPost(EVENT_ENEMY_FALL, posXenemy[e], posYenemy[e], posZenemy[e]);
            }
            enemyGrid[e][0] = j;
            enemyGrid[e][1] = k;
        }
    }
}

static void dropEnemy(int e)
{
    posYenemy[e] -= speedYenemy[e];
    if (posYenemy[e] < heightLimit) {
        posYenemy[e] = heightLimit;
        speedYenemy[e] = 0;
        enemyAlive[e] = 0;
        enemiesAlive -= 1;
        eventPost(EVENT_ENEMY_DROWN, posXenemy[e], 0.0f, posZenemy[e]);
    }
    if (fellWaterEnemy[e])
        speedYenemy[e] += FALL_ACCELERATION;
}

void checkEnemyCollision()
{
    for (i = 0; i < ENEMY_SLOTS; i++) {
        if (enemyAlive[i] == 1)
            locateEnemy(i);
    }
    for (i = 0; i < ENEMY_SLOTS; i++) {
        if (enemyAlive[i] == 1)
            dropEnemy(i);
    }
}

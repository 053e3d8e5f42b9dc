#include "player.h"

#include <cmath>

#include "cells.h"
#include "events.h"
#include "keyboard.h"
#include "state.h"
#include "trig.h"

static const double PI = 3.14159265;
static const double WALK_STEP = 0.05;
static const float FALL_ACCELERATION = 0.01f;
// Enemies nearer than this in the ground plane catch the player.
static const double CONTACT_DISTANCE = 1.8;

// The walking phase that the cameras turn into a head bob.
static void advanceWalkingPhase()
{
    headPosAux += 8.5f;
    // The bob's low point: a foot comes down.
    if (headPosAux > 180) {
        headPosAux = 0;
        eventPostAtPlayer(running ? EVENT_RUN_STEP : EVENT_STEP);
    }
}

static void settleWalkingPhase()
{
    headPosAux = (float)(fmod(headPosAux, 90) - headPosAux / 90);
    headPosAux -= 4;
    if (headPosAux < 0)
        headPosAux = 0;
}

// One step along the heading, forward unless only the backward key is held;
// a step that ends in an obstacle cell is dropped whole.
static void walk()
{
    double step = running ? 2 * WALK_STEP : WALK_STEP;
    double heading = roty * PI / 180;
    speedX = (float)(portableSin(heading) * step);
    speedZ = (float)(-portableCos(heading) * step);
    advanceWalkingPhase();
    if (upPressed) {
        nextX = posX + speedX;
        nextZ = posZ + speedZ;
    } else {
        nextX = posX - speedX;
        nextZ = posZ - speedZ;
    }
    collision = checkCollision();
    if (!collision) {
        posX = nextX;
        posZ = nextZ;
    }
}

// A lost player sinks ever faster and comes to rest at heightLimit.
static void fall()
{
    posY -= speedY;
    if (posY < heightLimit) {
        posY = heightLimit;
        speedY = 0;
    }
    if (fellWater)
        speedY += FALL_ACCELERATION;
}

static void raiseEye()
{
    posYOffset += 0.01f;
    if (posYOffset > 1.02f)
        posYOffset = 1.02f;
}

// A turn key only queues a quarter turn; the camera update carries it out.
static void requestTurns()
{
    if (keyOneShot(leftPressed, &leftFlag)) {
        queueRoty -= 90;
        eventPostAtPlayer(EVENT_TURN);
    }
    if (keyOneShot(rightPressed, &rightFlag)) {
        queueRoty += 90;
        eventPostAtPlayer(EVENT_TURN);
    }
}

void updatePosition()
{
    if (upPressed || downPressed)
        walk();
    else
        settleWalkingPhase();
    fall();
    raiseEye();
    requestTurns();
}

// The first cause of a loss is the one heard.
static void loseStage(int kind)
{
    if (!fellWater)
        eventPostAtPlayer(kind);
    fellWater = true;
}

// Only living enemies can touch the player. A slot that no enemy filled rests
// at the origin and a drowned enemy keeps the place where it went under:
// counting those would let an invisible enemy end the stage. A falling enemy
// is still alive and still counts.
static void touchEnemies()
{
    for (l = 0; l < ENEMY_SLOTS; l++) {
        if (enemyAlive[l] != 1)
            continue;
        double dx = posX - posXenemy[l];
        double dz = posZ - posZenemy[l];
        fn = (float)sqrt(dx * dx + dz * dz);
        if (fn < CONTACT_DISTANCE)
            loseStage(EVENT_CAUGHT);
    }
}

bool checkCollision()
{
    onHole = false;
    collisionAux = false;
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            examineCell(i, j);
            bool standing = insideExaminedCell(posX, posZ);
            bool stepping = insideExaminedCell(nextX, nextZ);
            if (standing) {
                playerGrid[0] = i;
                playerGrid[1] = j;
            }
            if (upperGrid[i][j] == OBJECT_OBSTACLE && stepping)
                collisionAux = true;
            if (upperGrid[i][j] == OBJECT_HOLE_MARK && standing)
                onHole = true;
            if (isDeadlyGround(lowerGrid[i][j]) && stepping)
                loseStage(EVENT_PLAYER_FALL);
        }
    }
    touchEnemies();
    return collisionAux;
}

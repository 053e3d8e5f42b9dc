/*
 * Copies the rules' variables into one block of bytes and back again. Both directions walk the
 * same table, so each variable returns from the offset it was stored at. The generator, the event
 * queue, the island and the console's flag travel beside the block in fields of their own, through
 * their own functions or by assignment.
 */
#include "snapshot.h"

#include <cstring>

#include "console.h"
#include "holds.h"
#include "stage.h"
#include "state.h"

namespace {

// Points at a variable that lives elsewhere; it owns nothing.
struct Region {
    void *at;
    size_t size;
};

// sizeof must see the variable itself. An array is taken whole, but a pointer would save only the
// address it holds. The bytes are copied raw, so a type that manages its own memory, such as
// std::string, cannot be listed.
#define REGION(variable) Region{&variable, sizeof variable}

// Every variable of state.h, in its order there, and the stage's start.
const Region regions[] = {
    REGION(windowWidth), REGION(windowHeight), REGION(windowXPos), REGION(windowYPos), REGION(mainWindowId),
    REGION(fpsSpeed), REGION(timer), REGION(timer1), REGION(timer2), REGION(m), REGION(countDown),
    REGION(countingDown), REGION(wonStage), REGION(fellWater), REGION(enemiesAlive),
    REGION(onMenu), REGION(menuCurrent), REGION(gameSpeed), REGION(gameStage), REGION(gameTime),
    REGION(gameTime1), REGION(gameTime2),
    REGION(menuGameTitle), REGION(menuGameSubTitle), REGION(menuPlay), REGION(menuGameStage),
    REGION(menuGameTime), REGION(menuGameSpeed), REGION(menuExit), REGION(overlay1), REGION(overlay2),
    REGION(gameOver), REGION(youWon), REGION(backgrundColor),
    REGION(camMode), REGION(cam1arm), REGION(rotx), REGION(roty), REGION(queueRoty), REGION(headPosAux),
    REGION(posYOffset),
    REGION(posX), REGION(posY), REGION(posZ), REGION(speedX), REGION(speedZ), REGION(speedY), REGION(nextX),
    REGION(nextZ), REGION(heightLimit), REGION(facing), REGION(face), REGION(running), REGION(playerGrid),
    REGION(collisionX), REGION(collisionZ), REGION(collisionAux), REGION(collision), REGION(onHole),
    REGION(posXenemy), REGION(posYenemy), REGION(posZenemy), REGION(movesEnemy), REGION(rotYenemy),
    REGION(queueRotYenemy), REGION(speedXenemy), REGION(speedZenemy), REGION(speedYenemy), REGION(enemySide),
    REGION(enemyAiFlag), REGION(fellWaterEnemy), REGION(enemyAlive), REGION(enemyGrid),
    REGION(lowerGrid), REGION(upperGrid), REGION(heightGrid), REGION(speedGrid), REGION(floodGrid),
    REGION(floodAmount), REGION(cancelFlood), REGION(grassExtension), REGION(waterExtension),
    REGION(upPressed), REGION(downPressed), REGION(leftPressed), REGION(rightPressed), REGION(upFlag),
    REGION(downFlag), REGION(leftFlag), REGION(rightFlag), REGION(spacePressed), REGION(spaceFlag),
    REGION(vPressed), REGION(vFlag), REGION(zPressed), REGION(xPressed), REGION(enterPressed), REGION(enterFlag),
    REGION(i), REGION(j), REGION(k), REGION(l), REGION(fn),
    REGION(keyHolders),
    // Where the stage under way began, which a recording of it notes.
    REGION(stageStartRandom), REGION(stageFollowedWin),
};

#undef REGION

} // namespace

void saveRules(RulesSnapshot *snapshot)
{
    // The sizes are added up first, so the block is sized once and the copying below stays within
    // it.
    size_t total = 0;
    for (const Region &r : regions)
        total += r.size;
    snapshot->bytes.resize(total);
    unsigned char *to = snapshot->bytes.data();
    // The variables are packed without gaps: sizes of 4, 4 and 1 land at offsets 0, 4 and 8.
    // memcpy needs no alignment, so this holds for any type listed.
    for (const Region &r : regions) {
        memcpy(to, r.at, r.size);
        to += r.size;
    }
    snapshot->random = randomState();
    snapshot->events = eventsSave();
    snapshot->island = ownStage;
    snapshot->consoleSilent = consoleSilent;
}

// The snapshot must have been filled by saveRules of the same program, because the block carries
// no names or sizes and the table alone says how much is read. The snapshot is left unchanged and
// can be restored again.
void restoreRules(const RulesSnapshot &snapshot)
{
    const unsigned char *from = snapshot.bytes.data();
    for (const Region &r : regions) {
        memcpy(r.at, from, r.size);
        from += r.size;
    }
    randomSetState(snapshot.random);
    eventsRestore(snapshot.events);
    ownStage = snapshot.island;
    consoleSilent = snapshot.consoleSilent;
}

#include "cracker.h"

#include <cmath>

#include "cells.h"
#include "events.h"
#include "keyboard.h"
#include "state.h"

static bool between(float f, float low, float high)
{
    return low < f && f < high;
}

// The side the heading points to. The ranges leave gaps (exactly 140, for
// one) so that a turn under way keeps the side it had until it is clearly
// past the gap.
static void updateFace()
{
    facing = (float)fmod(roty, 360);
    float f = facing;
    if (between(f, -230, -130) || between(f, 140, 250))
        face = 2;
    else if (between(f, 40, 140) || between(f, -320, -220))
        face = 1;
    else if (f > 310 || f < -310 || between(f, -50, 50))
        face = 0;
    else if (between(f, 220, 320) || between(f, -140, -40))
        face = 3;
}

// Cracks the grass from the player's cell along the facing side; the
// player's own cell is never cracked.
static void fire()
{
    int row = playerGrid[0] + sideRow[face];
    int column = playerGrid[1] + sideColumn[face];
    eventPostAtPlayer(EVENT_CRACK);
    for (int cell = 0; groundAt(row, column) == GROUND_GRASS; cell++) {
        lowerGrid[row][column] = GROUND_CRACK;
        eventPostAtCell(EVENT_CRACK_RUN, row, column, 1, cell);
        row += sideRow[face];
        column += sideColumn[face];
    }
}

void updateCracker()
{
    updateFace();
    // A press is used up even when it cannot fire.
    if (keyOneShot(spacePressed, &spaceFlag) && onHole)
        fire();
}

/*
 * All three functions return at once and leave the game state unchanged.
 */
#include "collapse.h"

#include "state.h"

void checkEarthquake()
{
}

void checkCrackquake()
{
}

void updateHeightGrid()
{
}

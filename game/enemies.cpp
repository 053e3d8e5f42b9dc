/*
 * The update returns at once, so calling it moves no enemy.
 */
#include "enemies.h"

#include "state.h"

void updateEnemiesState()
{
}

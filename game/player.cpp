/*
 * The update returns at once and leaves the player's position alone.
 */
#include "player.h"

#include "state.h"

void updatePosition()
{
}

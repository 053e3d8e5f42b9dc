/*
 * The update returns at once and changes no game state.
 */
#include "cracker.h"

#include "state.h"

void updateCracker()
{
}

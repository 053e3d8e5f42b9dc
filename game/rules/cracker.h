// The crack weapon: standing on a hole mark, the space key cracks the grass
// in the facing direction up to the first cell that is not grass. Also keeps
// the player's facing side.
#ifndef TREMORANT_CRACKER_H
#define TREMORANT_CRACKER_H

// One frame of the weapon, from updateState after the player's movement and
// before the collapse checks.
void updateCracker();

#endif

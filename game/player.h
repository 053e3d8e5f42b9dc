// The player's movement, turns and collision test.
#ifndef TREMORANT_PLAYER_H
#define TREMORANT_PLAYER_H

// Walking, turn requests and the sinking of a lost player; one call per play frame.
void updatePosition();

#endif

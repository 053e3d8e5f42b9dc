// The player's movement: walking and running along the heading, quarter-turn
// requests, the step test against the island, and the sinking of a lost player.
#ifndef TREMORANT_PLAYER_H
#define TREMORANT_PLAYER_H

// Walking, turn requests and the sinking of a lost player; one call per
// play frame, from updateState.
void updatePosition();

// Tests the proposed step (nextX, nextZ): true when it enters an obstacle
// cell. Also finds the player's cell and hole mark for the current position
// and sets fellWater on water, sinking ground or enemy contact. Called by
// updatePosition in the frames in which the player walks.
bool checkCollision();

#endif

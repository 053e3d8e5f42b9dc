// The enemies: their walk from cell to cell, their choice of direction,
// their collisions and their falls.
#ifndef TREMORANT_ENEMIES_H
#define TREMORANT_ENEMIES_H

// Locates every enemy, lets those on water or sinking ground fall, then
// moves them; one call per play frame.
void updateEnemiesState();

#endif

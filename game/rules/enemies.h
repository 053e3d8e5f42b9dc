// The enemies: their walk from cell to cell, their random choice of
// direction, and their falls into the sea.
#ifndef TREMORANT_ENEMIES_H
#define TREMORANT_ENEMIES_H

// The enemies' frame: checkEnemyCollision, then updateEnemyPosition. Called
// once per play frame by the frame, after updateState.
void updateEnemiesState();
// Advances every living enemy by one frame: choose, turn or walk.
void updateEnemyPosition();
// Chooses the side of enemy e's next move at random among the free
// neighbours (side 4, stay, when none is free) and its target heading.
void aiChooseSide(int e);
// Turns enemy e ten degrees toward its target heading.
void rotateEnemy(int e);
// Moves enemy e one frame along its side; the move ends after 80 frames.
void moveEnemy(int e);
// Finds every living enemy's cell; those on water or sinking ground fall,
// and those fallen below heightLimit are removed.
void checkEnemyCollision();

#endif

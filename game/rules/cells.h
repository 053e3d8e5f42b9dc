// The island's cells as every rule sees them: sides and neighbours, the
// ground and object codes of a cell, and the open square a cell covers.
#ifndef TREMORANT_CELLS_H
#define TREMORANT_CELLS_H

#include "state.h"

// Sides 0 (-Z), 1 (+X), 2 (+Z), 3 (-X): the row and column step of each.
inline constexpr int sideRow[4] = {0, 1, 0, -1};
inline constexpr int sideColumn[4] = {-1, 0, 1, 0};
// Side 4 is "stay in place" for the enemies.
#define SIDE_STAY 4

inline bool onGrid(int row, int column)
{
    return row >= 0 && row < GRID_SIZE && column >= 0 && column < GRID_SIZE;
}

// A neighbour off the grid is water with nothing on it, so a rule that looks
// across the island's edge stops there instead of reading beyond the grids.
inline int groundAt(int row, int column)
{
    return onGrid(row, column) ? lowerGrid[row][column] : GROUND_WATER;
}

inline int objectAt(int row, int column)
{
    return onGrid(row, column) ? upperGrid[row][column] : OBJECT_EMPTY;
}

// Water and the three sinking codes: no footing for the player or the enemies.
inline bool isDeadlyGround(int ground)
{
    return ground == GROUND_WATER || ground == GROUND_SINKING_GRASS ||
           ground == GROUND_SINKING_CRACK || ground == GROUND_SINKING_HOLE;
}

// Puts the lower corner of cell [row][column] into collisionX, collisionZ.
inline void examineCell(int row, int column)
{
    collisionX = grassExtension * row - grassExtension / 2;
    collisionZ = grassExtension * column - grassExtension / 2;
}

// Whether (x, z) lies in the open square of the cell last examined: a point
// on a border belongs to no cell.
inline bool insideExaminedCell(float x, float z)
{
    return collisionX < x && x < collisionX + grassExtension &&
           collisionZ < z && z < collisionZ + grassExtension;
}

#endif

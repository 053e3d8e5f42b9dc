// Stage maps: the ground map and the object map of each stage, read from
// "lowerGridN.bmp" and "upperGridN.bmp" into the island grids, and the
// placing of the player and the enemies on their start cells.
#ifndef TREMORANT_STAGEMAP_H
#define TREMORANT_STAGEMAP_H

#include "bitmap.h"
#include "stagefile.h"

// Info and pixel blocks of the stage maps last read.
extern BITMAPINFO *lowerGridbmp;
extern unsigned char *bits3;
extern BITMAPINFO *upperGridbmp;
extern unsigned char *bits4;

// Fills the ground layer from the ground map of stage g (1..9).
void initLowerGrid(int g);
// Fills the object layer from the object map of stage g, then turns the
// crack and hole marks into crack and hole ground.
void initUpperGrid(int g);
// Fills both layers from an island drawn as text, as the two maps of a
// numbered stage would: the ground, the objects on grass, then the marks.
// Expects all grids cleared, like the two above.
void initGridsFromStage(const StageFile &stage);
// One enemy slot per enemy start cell, in row-by-row order.
void setEnemyStartingPosition();
// Puts the player on the first player start cell.
void setSelfStartingPosition();

#endif

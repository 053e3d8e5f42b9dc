// Collapse detection (grass regions and crack groups) and the sinking of
// the cells marked to sink.
#ifndef TREMORANT_COLLAPSE_H
#define TREMORANT_COLLAPSE_H

void checkEarthquake();
void checkCrackquake();
void updateHeightGrid();

#endif

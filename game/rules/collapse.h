// Collapse: the grass regions and the crack groups of the island are labelled
// every frame, the smallest cut-off grass region and the smallest crack group
// with no grass beside it are marked to sink, and marked cells sink into the sea.
#ifndef TREMORANT_COLLAPSE_H
#define TREMORANT_COLLAPSE_H

// Labels the grass regions; when there are two or more, the smallest (the
// first labelled among equals) becomes sinking grass. Once per play frame.
void checkEarthquake();
// Gives grass cell [i][j] and every unlabelled grass cell joined to it the
// label k, counting them in floodAmount[k].
void floodArea(int i, int j, int k);
// Labels the crack groups; the smallest that touches no grass sinks. Once per
// play frame, after checkEarthquake.
void checkCrackquake();
// Gives crack or hole cell [i][j] and every unlabelled crack or hole cell
// joined to it the label k, counting them in floodAmount[k]; sets cancelFlood
// when any of them has grass beside it.
void floodCrackArea(int i, int j, int k);

// One frame of sinking for every marked cell; the first step of every play frame.
void updateHeightGrid();

#endif

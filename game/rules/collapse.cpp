#include "collapse.h"

#include "cells.h"
#include "events.h"
#include "state.h"

// The first drop of a cell marked to sink, the growth of its speed per
// frame, and the depth past which it is gone.
static const float FIRST_DROP = -0.4f;
static const float SINK_ACCELERATION = 0.01f;
static const float VANISHING_DEPTH = -10.0f;

// Count given to a crack group that grass holds in place, so that it is never the smallest.
static const int HELD_GROUP = 10000;
static const int LARGEST_FREE_GROUP = 999;

// Each region has a cell of its own that touches no other region's cell, so
// the regions never outnumber the cells of one colour of a chessboard: 200.
// Labels 1..200 all have a count.
static_assert(FLOOD_LABELS > GRID_SIZE * GRID_SIZE / 2, "a label without a count");

// The fills visit neighbours in this order: +X, -X, +Z, -Z (sides 1, 3, 2, 0).
static const int floodSides[4] = {1, 3, 2, 0};

static void clearLabels()
{
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++)
            floodGrid[i][j] = 0;
    }
    for (i = 0; i < FLOOD_LABELS; i++)
        floodAmount[i] = 0;
}

// The neighbour of [row][column] on a side, when it has the ground code and no label yet.
static bool unlabelledNeighbour(int row, int column, int side, int ground, int *nRow, int *nColumn)
{
    *nRow = row + sideRow[side];
    *nColumn = column + sideColumn[side];
    return groundAt(*nRow, *nColumn) == ground && floodGrid[*nRow][*nColumn] == 0;
}

void floodArea(int i, int j, int k)
{
    floodGrid[i][j] = k;
    floodAmount[k] += 1;
    for (int side : floodSides) {
        int row, column;
        if (unlabelledNeighbour(i, j, side, GROUND_GRASS, &row, &column))
            floodArea(row, column, k);
    }
}

void floodCrackArea(int i, int j, int k)
{
    floodGrid[i][j] = k;
    floodAmount[k] += 1;
    for (int side : floodSides) {
        int row, column;
        if (unlabelledNeighbour(i, j, side, GROUND_CRACK, &row, &column))
            floodCrackArea(row, column, k);
    }
    for (int side : floodSides) {
        int row, column;
        if (unlabelledNeighbour(i, j, side, GROUND_HOLE, &row, &column))
            floodCrackArea(row, column, k);
    }
    for (int side : floodSides) {
        if (groundAt(i + sideRow[side], j + sideColumn[side]) == GROUND_GRASS)
            cancelFlood = true;
    }
}

// The label with the smallest count among 1..k - 1; the first labelled wins a tie.
static void chooseSmallest()
{
    l = 1;
    for (i = 1; i <= k - 1; i++) {
        if (floodAmount[i] < floodAmount[l])
            l = i;
    }
}

// Cells counted with their middle, for an event at the middle of a group.
struct CellGroup {
    int cells = 0;
    int rows = 0, columns = 0;

    void add(int row, int column)
    {
        cells++;
        rows += row;
        columns += column;
    }
    void post(int kind) const
    {
        if (cells > 0)
            eventPost(kind, grassExtension * rows / cells, 0.0f, grassExtension * columns / cells, cells);
    }
};

// Starts the cells labelled l sinking; grass, crack and hole each keep their
// look under a sinking code of their own.
static void sinkLabel()
{
    CellGroup region;
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (floodGrid[i][j] != l)
                continue;
            region.add(i, j);
            int *ground = &lowerGrid[i][j];
            if (*ground == GROUND_GRASS)
                *ground = GROUND_SINKING_GRASS;
            else if (*ground == GROUND_CRACK)
                *ground = GROUND_SINKING_CRACK;
            else if (*ground == GROUND_HOLE)
                *ground = GROUND_SINKING_HOLE;
            heightGrid[i][j] = FIRST_DROP;
        }
    }
    region.post(EVENT_SINK_START);
}

void checkEarthquake()
{
    clearLabels();
    k = 1;
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (lowerGrid[i][j] == GROUND_GRASS && floodGrid[i][j] == 0) {
                floodArea(i, j, k);
                k += 1;
            }
        }
    }
    chooseSmallest();
    // One region is the island itself; only a second one is cut off.
    if (k > 2)
        sinkLabel();
}

static bool isCrackOrHole(int ground)
{
    return ground == GROUND_CRACK || ground == GROUND_HOLE;
}

void checkCrackquake()
{
    clearLabels();
    k = 1;
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (isCrackOrHole(lowerGrid[i][j]) && floodGrid[i][j] == 0) {
                cancelFlood = false;
                floodCrackArea(i, j, k);
                if (cancelFlood)
                    floodAmount[k] = HELD_GROUP;
                k += 1;
            }
        }
    }
    chooseSmallest();
    if (floodAmount[l] <= LARGEST_FREE_GROUP)
        sinkLabel();
}

void updateHeightGrid()
{
    CellGroup starting, gone;
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (heightGrid[i][j] < 0) {
                if (speedGrid[i][j] == 0)
                    starting.add(i, j);
                speedGrid[i][j] += SINK_ACCELERATION;
                heightGrid[i][j] -= speedGrid[i][j];
            }
            // Gone: the cell is sea from now on and takes its object with it.
            if (heightGrid[i][j] < VANISHING_DEPTH) {
                heightGrid[i][j] = 0;
                lowerGrid[i][j] = GROUND_WATER;
                upperGrid[i][j] = OBJECT_EMPTY;
                gone.add(i, j);
            }
        }
    }
    starting.post(EVENT_RUMBLE);
    gone.post(EVENT_WATER);
}

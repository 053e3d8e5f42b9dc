#include "stagemap.h"

#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "state.h"

BITMAPINFO *lowerGridbmp = nullptr;
unsigned char *bits3 = nullptr;
BITMAPINFO *upperGridbmp = nullptr;
unsigned char *bits4 = nullptr;

// Red bytes of the object map and the object codes they stand for.
static const struct {
    unsigned char red;
    int object;
} objectColours[] = {
    {0x3F, OBJECT_PLAYER_START},
    {0xB5, OBJECT_OBSTACLE},
    {0xB9, OBJECT_CRACK_MARK},
    {0x88, OBJECT_HOLE_MARK},
    {0xED, OBJECT_ENEMY_START},
};

static void releaseMap(BITMAPINFO **info, unsigned char **bits)
{
    free(*info);
    free(*bits);
    *info = nullptr;
    *bits = nullptr;
}

// Reads the map file of stage g into info and bits and stores the number of
// pixels to walk; false when the map cannot be used.
//
// The walk covers the grid once, three bytes a pixel, so a map is refused,
// like an unreadable one, when it is not 24-bit, holds more than 400 pixels,
// or its pixel block is shorter than width x height pixels. A top-down image
// (negative height) gives a negative count and fills nothing.
static bool loadMap(const char *prefix, int g, BITMAPINFO **info, unsigned char **bits, long long *pixels)
{
    char name[32];
    snprintf(name, sizeof name, "%s%c.bmp", prefix, '0' + g);
    releaseMap(info, bits);
    *bits = LoadDIBitmap(name, info);
    if (!*bits) {
        *info = nullptr;
        return false;
    }
    const BITMAPINFOHEADER *h = &(*info)->bmiHeader;
    *pixels = (long long)h->biWidth * h->biHeight;
    if (h->biBitCount != 24 || *pixels > GRID_SIZE * GRID_SIZE ||
        (*pixels > 0 && *pixels * 3 > bitmapPixelBytes(h))) {
        releaseMap(info, bits);
        return false;
    }
    return true;
}

static void reportUnreadableMap()
{
    consoleWrite("Error loading texture!\n\n");
}

// Pixel n of the file belongs to cell [19 - n / 20][19 - n % 20]: the file's
// bottom-left pixel is [19][19] and its top-left pixel [0][19].
static int *cellOfPixel(int grid[GRID_SIZE][GRID_SIZE], long long n)
{
    return &grid[GRID_SIZE - 1 - n / GRID_SIZE][GRID_SIZE - 1 - n % GRID_SIZE];
}

static unsigned char redOfPixel(const unsigned char *bits, long long n)
{
    return bits[3 * n + 2];
}

void initLowerGrid(int g)
{
    long long pixels = 0;
    if (!loadMap("lowerGrid", g, &lowerGridbmp, &bits3, &pixels)) {
        reportUnreadableMap();
        return;
    }
    for (long long n = 0; n < pixels; n++) {
        if (redOfPixel(bits3, n) == 0)
            *cellOfPixel(lowerGrid, n) = GROUND_GRASS;
    }
    consoleProgress("MAPA INFERIOR");
}

static int objectOfRed(unsigned char red)
{
    for (const auto &colour : objectColours) {
        if (colour.red == red)
            return colour.object;
    }
    return OBJECT_EMPTY;
}

// Crack and hole marks start the stage as crack and hole ground.
static void groundFromMarks()
{
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (upperGrid[i][j] == OBJECT_CRACK_MARK)
                lowerGrid[i][j] = GROUND_CRACK;
            if (upperGrid[i][j] == OBJECT_HOLE_MARK)
                lowerGrid[i][j] = GROUND_HOLE;
        }
    }
}

void initUpperGrid(int g)
{
    long long pixels = 0;
    if (!loadMap("upperGrid", g, &upperGridbmp, &bits4, &pixels)) {
        reportUnreadableMap();
        return;
    }
    for (long long n = 0; n < pixels; n++) {
        int object = objectOfRed(redOfPixel(bits4, n));
        int *ground = cellOfPixel(lowerGrid, n);
        if (object != OBJECT_EMPTY && *ground == GROUND_GRASS)
            *cellOfPixel(upperGrid, n) = object;
    }
    groundFromMarks();
    consoleProgress("MAPA SUPERIOR");
}

static int objectOfCell(char cell)
{
    switch (cell) {
    case 'P': return OBJECT_PLAYER_START;
    case '#': return OBJECT_OBSTACLE;
    case 'X': return OBJECT_CRACK_MARK;
    case 'O': return OBJECT_HOLE_MARK;
    case 'E': return OBJECT_ENEMY_START;
    default: return OBJECT_EMPTY;
    }
}

void initGridsFromStage(const StageFile &stage)
{
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (stage.cell[i][j] == '~')
                continue;
            lowerGrid[i][j] = GROUND_GRASS;
            upperGrid[i][j] = objectOfCell(stage.cell[i][j]);
        }
    }
    groundFromMarks();
}

// The enemy tables hold four enemies: enemy start cells beyond the fourth
// (in row-by-row order) keep their code but place no enemy.
void setEnemyStartingPosition()
{
    int slot = 0;
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (upperGrid[i][j] != OBJECT_ENEMY_START || slot == ENEMY_SLOTS)
                continue;
            enemiesAlive = enemiesAlive + 1;
            enemyAlive[slot] = 1;
            posXenemy[slot] = grassExtension * i;
            posZenemy[slot] = grassExtension * j;
            slot++;
        }
    }
}

// Without a player start cell the player stays where the reset put it, at
// the centre of cell [0][0]: on a map with its ring of water the stage is
// lost at once, which shows the broken map instead of hiding it.
void setSelfStartingPosition()
{
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (upperGrid[i][j] == OBJECT_PLAYER_START) {
                posX = posX + grassExtension * i;
                posZ = posZ + grassExtension * j;
                return;
            }
        }
    }
}

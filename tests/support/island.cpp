/*
 * Turns islands drawn as text into game state or stage-map files, and the ground layer back into
 * text. cellsOf() gives each character its grid position, and the symbol tables then translate it:
 * startIsland() stores the codes straight in the shared grids, while writeStageMaps() turns them
 * into red bytes for two bitmaps. TempDir gives such files a working directory of their own and
 * restores the previous one afterwards.
 */
#include "island.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "bitmap.h"
#include "stage.h"
#include "stagemap.h"
#include "state.h"

namespace {

struct Cell {
    int row, column;
    char symbol;
};

// Every cell the island's text names, with the grid position it stands for.
std::vector<Cell> cellsOf(const Island &island)
{
    // Both size checks keep the positions inside the grids, which startIsland() indexes without
    // checking again.
    if (island.size() > GRID_SIZE)
        throw std::invalid_argument("island taller than the grid");
    std::vector<Cell> cells;
    for (size_t t = 0; t < island.size(); t++) {
        const std::string &line = island[t];
        if (line.size() > GRID_SIZE)
            throw std::invalid_argument("island wider than the grid: " + line);
        // Text runs from the top row down, so the row is counted back from the last line: of 8
        // lines, the first is row 7 and the last row 0.
        for (size_t c = 0; c < line.size(); c++)
            cells.push_back({(int)(island.size() - 1 - t), (int)c, line[c]});
    }
    return cells;
}

// Ground-only states that no stage map can hold: bare crack and hole, and
// the three sinking codes.
bool isGroundOnly(char symbol)
{
    return symbol == '+' || symbol == 'o' || symbol == '7' || symbol == '8' || symbol == '9';
}

// Throws on a symbol it does not know, and '~' is one of them, so callers skip water before they
// ask.
int objectOf(char symbol)
{
    if (isGroundOnly(symbol))
        return OBJECT_EMPTY;
    switch (symbol) {
    case '.': return OBJECT_EMPTY;
    case '#': return OBJECT_OBSTACLE;
    case 'P': return OBJECT_PLAYER_START;
    case 'E': return OBJECT_ENEMY_START;
    case 'O': return OBJECT_HOLE_MARK;
    case 'X': return OBJECT_CRACK_MARK;
    default: throw std::invalid_argument(std::string("unknown island symbol ") + symbol);
    }
}

// The red byte that stands for an object in an upperGrid map; an empty cell gets 0xFF, the same as
// the untouched background.
unsigned char redOfObject(int object)
{
    switch (object) {
    case OBJECT_PLAYER_START: return 0x3F;
    case OBJECT_OBSTACLE: return 0xB5;
    case OBJECT_CRACK_MARK: return 0xB9;
    case OBJECT_HOLE_MARK: return 0x88;
    case OBJECT_ENEMY_START: return 0xED;
    default: return 0xFF;
    }
}

// Objects other than the two marks stand on grass and so fall to the default. An unknown symbol
// does too; it is objectOf() that refuses it.
int groundOf(char symbol)
{
    switch (symbol) {
    case '~': return GROUND_WATER;
    case 'X': case '+': return GROUND_CRACK;
    case 'O': case 'o': return GROUND_HOLE;
    case '7': return GROUND_SINKING_GRASS;
    case '8': return GROUND_SINKING_CRACK;
    case '9': return GROUND_SINKING_HOLE;
    default: return GROUND_GRASS;
    }
}

// Not a full inverse of groundOf(): a cell drawn as 'X' comes back as '+', 'O' as 'o' and 'P' as
// '.', since only the ground code is looked at.
char symbolOfGround(int ground)
{
    switch (ground) {
    case GROUND_WATER: return '~';
    case GROUND_GRASS: return '.';
    case GROUND_CRACK: return '+';
    case GROUND_HOLE: return 'o';
    case GROUND_SINKING_GRASS: return '7';
    case GROUND_SINKING_CRACK: return '8';
    case GROUND_SINKING_HOLE: return '9';
    default: return '?';
    }
}

// File-order pixel index of cell [row][column]: the inverse of the loaders' countdown walk.
int pixelOfCell(int row, int column)
{
    // On the 20 x 20 grid, cell [0][0] is pixel 399, [1][2] is 377 and [19][19] is 0.
    return (GRID_SIZE - 1 - row) * GRID_SIZE + (GRID_SIZE - 1 - column);
}

} // namespace

// The enemy starts at row 6, column 11 and the player at row 2, column 4.
const Island FAR_ENEMY_ISLAND = {"~~~~~~~~~~~~~",
                                 "~..........E~",
                                 "~...........~",
                                 "~....#......~",
                                 "~.O.........~",
                                 "~...P...X...~",
                                 "~...........~",
                                 "~~~~~~~~~~~~~"};

void startIsland(const Island &island)
{
    // Comes first, because water cells are skipped below and keep whatever this reset leaves in
    // the grids.
    cleanTheHouse();
    for (const Cell &cell : cellsOf(island)) {
        if (cell.symbol == '~')
            continue;
        int ground = groundOf(cell.symbol);
        lowerGrid[cell.row][cell.column] = ground;
        upperGrid[cell.row][cell.column] = objectOf(cell.symbol);
        // One comparison covers the three sinking codes, so it relies on their numbers lying above
        // those of the other grounds.
        if (ground >= GROUND_SINKING_GRASS)
            heightGrid[cell.row][cell.column] = -0.4f;
    }
    // The start cells are marked in upperGrid, so it has to be filled by now.
    setEnemyStartingPosition();
    setSelfStartingPosition();
    timer = gameTime;
    // A higher speed setting means a shorter sleep: the program-start speed of 3 gives 16 - 15 =
    // 1.
    fpsSpeed = 16 - 5 * gameSpeed;
}

void writeMapPixels(const std::string &path, const std::vector<unsigned char> &red)
{
    const int pixels = GRID_SIZE * GRID_SIZE;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = GRID_SIZE;
    info.bmiHeader.biHeight = GRID_SIZE;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::vector<unsigned char> bits(3 * pixels, 0);
    // Pixels are stored blue, green, red, hence the offset of 2. A short list leaves the remaining
    // pixels black, and extra entries are ignored. Rows of 20 pixels take 60 bytes, a multiple of
    // 4, so no padding is needed.
    for (int p = 0; p < pixels && p < (int)red.size(); p++)
        bits[3 * p + 2] = red[p];
    if (SaveDIBitmap(path.c_str(), &info, bits.data()) != 0)
        throw std::runtime_error("cannot write " + path);
}

void writeStageMaps(const std::string &dir, int stage, const Island &island)
{
    const int pixels = GRID_SIZE * GRID_SIZE;
    // Both maps start as open water with no objects; in the ground map a red byte of 0 then marks
    // land.
    std::vector<unsigned char> ground(pixels, 0xFF), objects(pixels, 0xFF);
    for (const Cell &cell : cellsOf(island)) {
        if (cell.symbol == '~')
            continue;
        if (isGroundOnly(cell.symbol))
            throw std::invalid_argument(std::string("no stage map holds ") + cell.symbol);
        int p = pixelOfCell(cell.row, cell.column);
        ground[p] = 0;
        objects[p] = redOfObject(objectOf(cell.symbol));
    }
    // One character holds the stage number, so it must be from 0 to 9.
    std::string digit(1, (char)('0' + stage));
    writeMapPixels(dir + "/lowerGrid" + digit + ".bmp", ground);
    writeMapPixels(dir + "/upperGrid" + digit + ".bmp", objects);
}

// A fresh folder under the system's temporary one, named at random; a name
// already taken is drawn again.
TempDir::TempDir()
{
    namespace fs = std::filesystem;
    previous_ = fs::current_path().string();
    std::random_device seed;
    std::mt19937_64 draw(((uint64_t)seed() << 32) ^ seed());
    for (int tries = 0; path_.empty(); tries++) {
        if (tries == 100)
            throw std::runtime_error("no fresh temporary folder");
        fs::path candidate = fs::temp_directory_path() / ("tremorant-test-" + std::to_string(draw()));
        // Returns false when the folder already exists, which leaves path_ empty and sends the
        // loop round again.
        if (fs::create_directory(candidate))
            path_ = candidate.string();
    }
    fs::current_path(path_);
}

TempDir::~TempDir()
{
    std::error_code error;
    // The folder is left before it is removed, and kept if leaving fails. The error code replaces
    // exceptions, which must not escape a destructor.
    std::filesystem::current_path(previous_, error);
    if (!error)
        std::filesystem::remove_all(path_, error);
}

// Rows and columns must not exceed GRID_SIZE. The highest row is written first, so the result can
// be compared line by line with a drawn island.
Island groundText(int rows, int columns)
{
    Island lines;
    for (int row = rows - 1; row >= 0; row--) {
        std::string line;
        for (int column = 0; column < columns; column++)
            line += symbolOfGround(lowerGrid[row][column]);
        lines.push_back(line);
    }
    return lines;
}

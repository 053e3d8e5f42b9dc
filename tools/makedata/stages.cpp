#include "stages.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "picture.h"

namespace {

const char LEGEND[] = "~.#PEOX";

// The ground under a cell: every object but the two marks stands on grass.
bool isGrass(char c)
{
    return c == '.' || c == '#' || c == 'P' || c == 'E';
}

bool isMark(char c)
{
    return c == 'O' || c == 'X';
}

// Where a cell stands in its file: line 1 is the top row (19).
std::string place(const std::string &name, int row, int column)
{
    return name + ":" + std::to_string(STAGE_SIZE - row) + ":" + std::to_string(column + 1) + ": ";
}

bool inside(int row, int column)
{
    return row >= 0 && row < STAGE_SIZE && column >= 0 && column < STAGE_SIZE;
}

const int STEP[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Marks every cell joined side by side to (row, column) that `member`
// accepts; returns whether any of them has a grass cell beside it.
bool fill(const Stage &stage, int row, int column, bool (*member)(char), bool seen[STAGE_SIZE][STAGE_SIZE])
{
    bool grassBeside = false;
    std::vector<std::pair<int, int>> todo = {{row, column}};
    seen[row][column] = true;
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        for (const auto &s : STEP) {
            int nr = r + s[0], nc = c + s[1];
            if (!inside(nr, nc))
                continue;
            grassBeside = grassBeside || isGrass(stage.cell[nr][nc]);
            if (!seen[nr][nc] && member(stage.cell[nr][nc])) {
                seen[nr][nc] = true;
                todo.push_back({nr, nc});
            }
        }
    }
    return grassBeside;
}

bool splitLines(const std::string &name, const std::string &text, std::vector<std::string> &lines, std::string &error)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (lines.size() == STAGE_SIZE) {
            error = name + ":" + std::to_string(STAGE_SIZE + 1) + ":1: more than " + std::to_string(STAGE_SIZE) + " lines";
            return false;
        }
        if (line.size() != STAGE_SIZE) {
            error = name + ":" + std::to_string(lines.size() + 1) + ":" +
                    std::to_string(std::min(line.size(), (size_t)STAGE_SIZE) + 1) + ": line of " +
                    std::to_string(line.size()) + " characters, expected " + std::to_string(STAGE_SIZE);
            return false;
        }
        lines.push_back(line);
    }
    if (lines.size() != STAGE_SIZE) {
        error = name + ":" + std::to_string(lines.size() + 1) + ":1: " + std::to_string(lines.size()) +
                " lines, expected " + std::to_string(STAGE_SIZE);
        return false;
    }
    return true;
}

bool fillCells(const std::string &name, const std::vector<std::string> &lines, Stage &stage, std::string &error)
{
    for (int t = 0; t < STAGE_SIZE; t++) {
        for (int c = 0; c < STAGE_SIZE; c++) {
            char ch = lines[t][c];
            int row = STAGE_SIZE - 1 - t;
            if (ch == '\0' || std::string(LEGEND).find(ch) == std::string::npos) {
                error = place(name, row, c) + "unknown cell '" + std::string(1, ch) + "'; the legend is " + LEGEND;
                return false;
            }
            stage.cell[row][c] = ch;
        }
    }
    return true;
}

bool checkBorder(const std::string &name, const Stage &stage, std::string &error)
{
    for (int t = 0; t < STAGE_SIZE; t++) {
        int row = STAGE_SIZE - 1 - t;
        for (int c = 0; c < STAGE_SIZE; c++) {
            bool border = row == 0 || row == STAGE_SIZE - 1 || c == 0 || c == STAGE_SIZE - 1;
            if (border && stage.cell[row][c] != '~') {
                error = place(name, row, c) + "the border ring must be water '~'";
                return false;
            }
        }
    }
    return true;
}

// Visits the cells in file order: top line first, each line left to right.
template <typename F> bool forEachInFileOrder(F visit)
{
    for (int t = 0; t < STAGE_SIZE; t++)
        for (int c = 0; c < STAGE_SIZE; c++)
            if (!visit(STAGE_SIZE - 1 - t, c))
                return false;
    return true;
}

bool checkStarts(const std::string &name, const Stage &stage, std::string &error)
{
    int players = 0, enemies = 0;
    bool ok = forEachInFileOrder([&](int r, int c) {
        char ch = stage.cell[r][c];
        if (ch == 'P' && ++players > 1) {
            error = place(name, r, c) + "a second player start 'P'; a stage has exactly one";
            return false;
        }
        if (ch == 'E' && ++enemies > MAX_ENEMY_STARTS) {
            error = place(name, r, c) + "a fifth enemy start 'E'; a stage has one to four";
            return false;
        }
        return true;
    });
    if (!ok)
        return false;
    if (players == 0) {
        error = name + ":1:1: no player start 'P'";
        return false;
    }
    if (enemies == 0) {
        error = name + ":1:1: no enemy start 'E'";
        return false;
    }
    return true;
}

bool checkHoles(const std::string &name, const Stage &stage, std::string &error)
{
    bool found = !forEachInFileOrder([&](int r, int c) {
        if (stage.cell[r][c] != 'O')
            return true;
        for (const auto &s : STEP)
            if (inside(r + s[0], c + s[1]) && isGrass(stage.cell[r + s[0]][c + s[1]]))
                return false;
        return true;
    });
    if (!found)
        error = name + ":1:1: no hole mark 'O' with grass beside it; the player could never fire";
    return found;
}

// At the first frame the game sinks every grass region but the largest and
// every crack or hole group with no grass beside it: a stage must start whole.
bool checkWhole(const std::string &name, const Stage &stage, std::string &error)
{
    bool seen[STAGE_SIZE][STAGE_SIZE] = {};
    int regions = 0;
    return forEachInFileOrder([&](int r, int c) {
        char ch = stage.cell[r][c];
        if (seen[r][c] || ch == '~')
            return true;
        if (isGrass(ch)) {
            fill(stage, r, c, isGrass, seen);
            if (++regions > 1) {
                error = place(name, r, c) + "this grass is cut off from the rest of the island and would sink at once";
                return false;
            }
        } else if (!fill(stage, r, c, isMark, seen)) {
            error = place(name, r, c) + "these crack or hole marks have no grass beside them and would sink at once";
            return false;
        }
        return true;
    });
}

} // namespace

bool parseStage(const std::string &name, const std::string &text, Stage &stage, std::string &error)
{
    std::vector<std::string> lines;
    return splitLines(name, text, lines, error) && fillCells(name, lines, stage, error) &&
           checkBorder(name, stage, error) && checkStarts(name, stage, error) && checkHoles(name, stage, error) &&
           checkWhole(name, stage, error);
}

bool readStage(const std::string &path, Stage &stage, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ":1:1: cannot open the stage file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseStage(path, text.str(), stage, error);
}

namespace {

// Colours of the two maps. Only the red byte matters to the game; green and
// blue make the pictures readable to a person.
const Colour MAP_WATER = {40 / 255.0f, 90 / 255.0f, 200 / 255.0f};
const Colour MAP_GRASS = {0.0f, 150 / 255.0f, 40 / 255.0f};

Colour objectColour(char ch)
{
    switch (ch) {
    case 'P': return Colour{0x3F / 255.0f, 0.0f, 1.0f};
    case '#': return Colour{0xB5 / 255.0f, 0x80 / 255.0f, 0x40 / 255.0f};
    case 'X': return Colour{0xB9 / 255.0f, 0xB9 / 255.0f, 0xB9 / 255.0f};
    case 'O': return Colour{0x88 / 255.0f, 0x40 / 255.0f, 0.0f};
    case 'E': return Colour{0xED / 255.0f, 0xD0 / 255.0f, 0.0f};
    case '~': return MAP_WATER;
    default: return MAP_GRASS;
    }
}

} // namespace

bool writeStageMaps(const std::string &dir, int number, const Stage &stage, std::string &error)
{
    Picture ground(STAGE_SIZE, STAGE_SIZE), objects(STAGE_SIZE, STAGE_SIZE);
    // Pixel n of the file belongs to cell [19 - n / 20][19 - n % 20].
    for (int n = 0; n < STAGE_SIZE * STAGE_SIZE; n++) {
        char ch = stage.cell[STAGE_SIZE - 1 - n / STAGE_SIZE][STAGE_SIZE - 1 - n % STAGE_SIZE];
        ground.pixels[n] = ch == '~' ? MAP_WATER : MAP_GRASS;
        objects.pixels[n] = objectColour(ch);
    }
    std::string digit(1, (char)('0' + number));
    return writeBmp(dir + "/lowerGrid" + digit + ".bmp", ground, error) &&
           writeBmp(dir + "/upperGrid" + digit + ".bmp", objects, error);
}

#include "stagefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "cells.h"

namespace {

const char LEGEND[] = "~.#PEOX";
const char MAGIC[] = "tremorant-stage ";

// ---- Lines ----

struct LineReader {
    const char *at, *end;
    int number; // of the line last read

    // The next line without its LF (or CR LF); false at the end of the text.
    bool next(const char **line, size_t *length)
    {
        if (at == end)
            return false;
        number++;
        const char *stop = (const char *)memchr(at, '\n', (size_t)(end - at));
        const char *lineEnd = stop ? stop : end;
        *line = at;
        *length = (size_t)(lineEnd - at);
        if (*length > 0 && at[*length - 1] == '\r')
            (*length)--;
        // Text editors and text copied from the web leave blanks at the ends
        // of lines, where nobody sees them.
        while (*length > 0 && (at[*length - 1] == ' ' || at[*length - 1] == '\t'))
            (*length)--;
        at = stop ? stop + 1 : end;
        return true;
    }
};

bool fail(StageFault *fault, int line, int column, const std::string &what)
{
    fault->line = line;
    fault->column = column;
    fault->what = what;
    return false;
}

// A character as a message quotes it: anything but printable ASCII is '?',
// so no control byte reaches a terminal and no byte becomes markup.
std::string shown(char c)
{
    return std::string(1, c >= ' ' && c <= '~' ? c : '?');
}

// ---- Characters ----

// One character of UTF-8 text: its code point and its bytes, or what keeps
// the bytes there from being one.
struct Utf8Char {
    unsigned code = 0;
    size_t size = 1;
    const char *fault = nullptr;
};

// Reads the character at text, never past its length bytes.
Utf8Char decodeUtf8(const char *text, size_t length)
{
    const unsigned char lead = (unsigned char)text[0];
    Utf8Char ch;
    if (lead < 0x80) {
        ch.code = lead;
        return ch;
    }
    if (lead < 0xC0) {
        ch.fault = "a continuation byte with no character to continue";
        return ch;
    }
    if (lead >= 0xF8) {
        ch.fault = "a byte that UTF-8 never uses";
        return ch;
    }
    // The least code point that needs as many bytes as the lead says.
    static const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    const size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    unsigned code = lead & (0x7F >> size);
    for (size_t k = 1; k < size; k++) {
        if (k >= length || ((unsigned char)text[k] & 0xC0) != 0x80) {
            ch.fault = "a character cut short";
            return ch;
        }
        code = code << 6 | ((unsigned char)text[k] & 0x3F);
    }
    if (code < least[size])
        ch.fault = "an overlong form";
    else if (code >= 0xD800 && code <= 0xDFFF)
        ch.fault = "a surrogate, which UTF-8 never holds";
    else if (code > 0x10FFFF)
        ch.fault = "a code point past U+10FFFF";
    ch.code = code;
    ch.size = size;
    return ch;
}

// C0, DEL and C1: a terminal or a page may act on them instead of showing
// them.
bool isControl(unsigned code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

std::string codePointName(unsigned code)
{
    char name[16];
    snprintf(name, sizeof name, "U+%04X", code);
    return name;
}

bool startsWith(const char *line, size_t length, const char *word)
{
    size_t n = strlen(word);
    return length >= n && memcmp(line, word, n) == 0;
}

bool readHeader(LineReader &in, StageFault *fault)
{
    const char *line;
    size_t length;
    if (!in.next(&line, &length))
        return fail(fault, in.number + 1, 1, "the file is empty");
    const std::string expected = MAGIC + std::to_string(STAGE_FILE_VERSION);
    if (length == expected.size() && memcmp(line, expected.data(), length) == 0)
        return true;
    if (startsWith(line, length, MAGIC)) {
        std::string version(line + strlen(MAGIC), length - strlen(MAGIC) > 10 ? 10 : length - strlen(MAGIC));
        for (char &c : version)
            c = shown(c)[0];
        return fail(fault, in.number, (int)strlen(MAGIC) + 1,
                    "format version '" + version + "'; this game reads version " +
                        std::to_string(STAGE_FILE_VERSION));
    }
    return fail(fault, in.number, 1, "not a stage file (it must begin with '" + expected + "')");
}

// "title TEXT" or "author TEXT": UTF-8 text without control characters,
// kept byte for byte. False when the line is neither, with *fault set when
// it is one of them but broken. Columns count characters, not bytes.
bool readText(LineReader &in, const char *line, size_t length, const char *word, std::string *text,
              StageFault *fault)
{
    size_t skip = strlen(word) + 1;
    if (!startsWith(line, length, word) || (length >= skip && line[skip - 1] != ' '))
        return false;
    const std::string what = std::string("the ") + word;
    if (!text->empty())
        return fail(fault, in.number, 1, std::string("a second ") + word + " line");
    if (length <= skip)
        return fail(fault, in.number, (int)skip + 1, what + " is empty");
    int column = (int)skip + 1;
    for (size_t at = skip; at < length; column++) {
        if (column - (int)skip > STAGE_TEXT_MAX)
            return fail(fault, in.number, column,
                        what + " is longer than " + std::to_string(STAGE_TEXT_MAX) + " characters");
        Utf8Char ch = decodeUtf8(line + at, length - at);
        if (ch.fault)
            return fail(fault, in.number, column, what + " is not UTF-8 text here: " + ch.fault);
        if (isControl(ch.code))
            return fail(fault, in.number, column,
                        what + " holds a control character (" + codePointName(ch.code) + ")");
        at += ch.size;
    }
    text->assign(line + skip, length - skip);
    return true;
}

// A cell as a message quotes it: a letter of another script by its code
// point, bytes that are no character as '?'.
std::string shownCell(const char *cell, size_t length)
{
    Utf8Char ch = decodeUtf8(cell, length);
    if (ch.size > 1 && !ch.fault && !isControl(ch.code))
        return codePointName(ch.code);
    return "'" + shown(cell[0]) + "'";
}

// One line of cells, the top line of the grid being row 19.
bool readRow(LineReader &in, const char *line, size_t length, int row, StageFile *stage, StageFault *fault)
{
    for (size_t c = 0; c < length && c < GRID_SIZE; c++) {
        if (line[c] == '\0' || !strchr(LEGEND, line[c]))
            return fail(fault, in.number, (int)c + 1,
                        "unknown cell " + shownCell(line + c, length - c) + "; the legend is " + LEGEND);
        stage->cell[row][c] = line[c];
    }
    if (length != GRID_SIZE)
        return fail(fault, in.number, (int)(length < GRID_SIZE ? length : GRID_SIZE) + 1,
                    "a row of " + std::to_string(length) + " cells; a row has " + std::to_string(GRID_SIZE));
    return true;
}

// ---- The checks ----

// The ground under a cell: every object but the two marks stands on grass.
bool isGrass(char c)
{
    return c == '.' || c == '#' || c == 'P' || c == 'E';
}

bool isMark(char c)
{
    return c == 'O' || c == 'X';
}

struct Checker {
    const StageFile &stage;
    int topLine; // the file's line of row 19
    StageFault *fault;

    bool failAt(int row, int column, const std::string &what)
    {
        return fail(fault, topLine + GRID_SIZE - 1 - row, column + 1, what);
    }

    char at(int row, int column) const { return onGrid(row, column) ? stage.cell[row][column] : '~'; }

    bool grassBeside(int row, int column) const
    {
        for (int s = 0; s < 4; s++)
            if (isGrass(at(row + sideRow[s], column + sideColumn[s])))
                return true;
        return false;
    }

    // Visits the cells in file order, top line first, each left to right,
    // until visit returns false.
    template <typename Visit> bool everyCell(Visit visit)
    {
        for (int row = GRID_SIZE - 1; row >= 0; row--)
            for (int column = 0; column < GRID_SIZE; column++)
                if (!visit(row, column))
                    return false;
        return true;
    }

    bool border()
    {
        return everyCell([&](int r, int c) {
            bool edge = r == 0 || r == GRID_SIZE - 1 || c == 0 || c == GRID_SIZE - 1;
            return !edge || stage.cell[r][c] == '~' ||
                   failAt(r, c, "the border ring must be water '~'");
        });
    }

    bool starts()
    {
        int players = 0, enemies = 0;
        bool good = everyCell([&](int r, int c) {
            char ch = stage.cell[r][c];
            if (ch == 'P' && ++players > 1)
                return failAt(r, c, "a second player start 'P'; a stage has exactly one");
            if (ch == 'E' && ++enemies > STAGE_MAX_ENEMIES)
                return failAt(r, c, "a fifth enemy start 'E'; a stage has one to four");
            return true;
        });
        if (good && players == 0)
            return failAt(GRID_SIZE - 1, 0, "no player start 'P'; a stage has exactly one");
        if (good && enemies == 0)
            return failAt(GRID_SIZE - 1, 0, "no enemy start 'E'; a stage has one to four");
        return good;
    }

    bool firingHole()
    {
        int firstRow = -1, firstColumn = -1;
        bool none = everyCell([&](int r, int c) {
            if (stage.cell[r][c] != 'O')
                return true;
            if (firstRow < 0) {
                firstRow = r;
                firstColumn = c;
            }
            return !grassBeside(r, c);
        });
        if (!none)
            return true;
        if (firstRow < 0)
            return failAt(GRID_SIZE - 1, 0, "no hole mark 'O'; the player could never fire");
        return failAt(firstRow, firstColumn,
                      "no hole mark 'O' has grass beside it; the player could never fire");
    }

    // Marks the cells joined side by side to (row, column) that member takes;
    // returns whether any of them has grass beside it.
    bool fill(int row, int column, bool (*member)(char), bool seen[GRID_SIZE][GRID_SIZE])
    {
        bool grass = false;
        std::vector<std::pair<int, int>> todo = {{row, column}};
        seen[row][column] = true;
        while (!todo.empty()) {
            auto [r, c] = todo.back();
            todo.pop_back();
            grass = grass || grassBeside(r, c);
            for (int s = 0; s < 4; s++) {
                int nr = r + sideRow[s], nc = c + sideColumn[s];
                if (onGrid(nr, nc) && !seen[nr][nc] && member(stage.cell[nr][nc])) {
                    seen[nr][nc] = true;
                    todo.push_back({nr, nc});
                }
            }
        }
        return grass;
    }

    // In its first frames the game sinks every grass region but the largest
    // and every group of marks with no grass beside it: a stage starts whole.
    bool whole()
    {
        bool seen[GRID_SIZE][GRID_SIZE] = {};
        int regions = 0;
        return everyCell([&](int r, int c) {
            char ch = stage.cell[r][c];
            if (seen[r][c] || ch == '~')
                return true;
            if (isGrass(ch)) {
                fill(r, c, isGrass, seen);
                return ++regions == 1 ||
                       failAt(r, c, "this grass is cut off from the rest of the island and would sink at once");
            }
            return fill(r, c, isMark, seen) ||
                   failAt(r, c, "these crack or hole marks have no grass beside them and would sink at once");
        });
    }
};

} // namespace

bool parseStageText(const char *text, size_t size, int firstLine, StageFile *stage, StageFault *fault,
                    size_t *used)
{
    LineReader in{text, text + size, firstLine - 1};
    stage->title.clear();
    stage->author.clear();
    if (!readHeader(in, fault))
        return false;
    const char *line;
    size_t length;
    int rows = 0;
    int topLine = 0;
    while (rows < GRID_SIZE) {
        if (!in.next(&line, &length))
            return fail(fault, in.number + 1, 1,
                        "the file ends after " + std::to_string(rows) + " rows of cells; a stage has " +
                            std::to_string(GRID_SIZE));
        if (rows == 0) {
            if (length == 0)
                continue;
            fault->what.clear();
            if (readText(in, line, length, "title", &stage->title, fault) ||
                readText(in, line, length, "author", &stage->author, fault))
                continue;
            if (!fault->what.empty())
                return false;
            topLine = in.number;
        }
        if (!readRow(in, line, length, GRID_SIZE - 1 - rows, stage, fault))
            return false;
        rows++;
    }
    *used = (size_t)(in.at - text);
    Checker check{*stage, topLine, fault};
    return check.border() && check.starts() && check.firingHole() && check.whole();
}

bool parseStageFile(const char *text, size_t size, StageFile *stage, StageFault *fault)
{
    if (size > STAGE_FILE_MAX_BYTES)
        return fail(fault, 0, 0,
                    "larger than a stage file can be (" + std::to_string(STAGE_FILE_MAX_BYTES) + " bytes)");
    // Windows' Notepad may begin its UTF-8 files with a byte-order mark.
    static const char BOM[] = "\xEF\xBB\xBF";
    if (size >= 3 && memcmp(text, BOM, 3) == 0) {
        text += 3;
        size -= 3;
    }
    size_t used = 0;
    if (!parseStageText(text, size, 1, stage, fault, &used))
        return false;
    // Empty lines may follow the cells; nothing else may.
    LineReader rest{text + used, text + size, (int)std::count(text, text + used, '\n')};
    const char *line;
    size_t length;
    while (rest.next(&line, &length))
        if (length > 0)
            return fail(fault, rest.number, 1,
                        "text after the " + std::to_string(GRID_SIZE) + " rows of cells");
    return true;
}

std::string stageFaultText(const std::string &name, const StageFault &fault)
{
    if (fault.line == 0)
        return name + ": " + fault.what;
    return name + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " + fault.what;
}

bool loadStageFile(const char *path, StageFile *stage, std::string *error)
{
    // Asked before opening: not every system opens a folder as a file.
    struct stat info;
    if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = std::string(path) + ": a folder, not a stage file";
        return false;
    }
    FILE *fp = fopen(path, "rb");
    if (!fp) {
        *error = std::string(path) + ": " + strerror(errno);
        return false;
    }
    // One byte past the limit tells a file that is too large, whatever its
    // kind (a pipe does not know its size).
    char text[STAGE_FILE_MAX_BYTES + 1];
    size_t used = fread(text, 1, sizeof text, fp);
    bool failed = ferror(fp) != 0;
    fclose(fp);
    if (failed) {
        *error = std::string(path) + ": cannot be read";
        return false;
    }
    StageFault fault;
    if (!parseStageFile(text, used, stage, &fault)) {
        *error = stageFaultText(path, fault);
        return false;
    }
    return true;
}

std::string stageFileText(const StageFile &stage)
{
    std::string text = MAGIC + std::to_string(STAGE_FILE_VERSION) + "\n";
    if (!stage.title.empty())
        text += "title " + stage.title + "\n";
    if (!stage.author.empty())
        text += "author " + stage.author + "\n";
    for (int row = GRID_SIZE - 1; row >= 0; row--) {
        text.append(stage.cell[row], GRID_SIZE);
        text += "\n";
    }
    return text;
}

bool sameIsland(const StageFile &a, const StageFile &b)
{
    return memcmp(a.cell, b.cell, sizeof a.cell) == 0;
}

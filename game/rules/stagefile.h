// Stage files: an island that a person draws as text, one character a
// cell, read by the game (--stage, --prove, a replay that holds its island)
// and by the data tool (tools/stages/). The first line names the format,
// optional lines give a title and the author, then come 20 lines of 20
// cells as the overhead camera shows the island: line t of the cells,
// counted from 0 at the top, is grid row 19 - t; character c is column c.
//
//   tremorant-stage 1
//   title First cut
//   author Ana
//   ~~~~~~~~~~~~~~~~~~~~
//   ~~........~~~.....~~      (20 lines in all)
//   ...
//
// Legend: ~ water, . grass, # obstacle box, P player start, E enemy start,
// O hole mark (the player fires from it), X crack mark; every object but
// the two marks stands on grass. CR LF reads as LF, and the last line may
// lack its line end.
//
// The file is read as people's editors write it: a UTF-8 byte-order mark
// at the start, spaces and tabs at the ends of lines and blank lines
// before the first row of cells (or after the last) are passed over. A
// title or an author is UTF-8 text in any script, at most STAGE_TEXT_MAX
// characters (code points) and no control character (C0, DEL, C1), kept
// byte for byte. Columns in messages count characters.
//
// Only islands that a person can play are taken: a ring of water all
// round, one P, one to four E, a hole mark with grass beside it, the grass
// in one piece and no crack or hole marks without grass beside them (the
// game would sink those parts in the first frames).
//
// This file only reads and writes text; starting a stage from an island is
// the stage maps' business (stagemap.h).
#ifndef TREMORANT_STAGEFILE_H
#define TREMORANT_STAGEFILE_H

#include <cstddef>
#include <string>

#include "state.h"

enum {
    STAGE_FILE_VERSION = 1,
    // A full file with the longest title and author (four bytes a
    // character) is under 1000 bytes.
    STAGE_FILE_MAX_BYTES = 4096,
    STAGE_TEXT_MAX = 60, // characters of a title or an author
    STAGE_MAX_ENEMIES = 4,
};

struct StageFile {
    std::string title, author;   // UTF-8, may be empty
    char cell[GRID_SIZE][GRID_SIZE]; // [row][column], legend characters
};

// Where a stage text is refused, counted from 1, and why. Line 0 when the
// fault is the file as a whole.
struct StageFault {
    int line = 0, column = 0;
    std::string what;
};

// Reads a stage from the start of text and stops after its last row of
// cells: *used is the number of bytes it took, lines counted from
// firstLine. Returns false with *fault at the first fault found.
bool parseStageText(const char *text, size_t size, int firstLine, StageFile *stage, StageFault *fault,
                    size_t *used);

// A whole stage file's text: the stage and nothing after it.
bool parseStageFile(const char *text, size_t size, StageFile *stage, StageFault *fault);

// Reads the file at path, refusing one larger than STAGE_FILE_MAX_BYTES
// unread. On failure *error is one line, "path:line:column: what".
bool loadStageFile(const char *path, StageFile *stage, std::string *error);

// "name:line:column: what", with no line or column where the fault has none.
std::string stageFaultText(const std::string &name, const StageFault &fault);

// Whether two stages have the same island, cell for cell, whatever their
// titles and authors.
bool sameIsland(const StageFile &a, const StageFile &b);

// The text of a stage file, which parseStageFile reads back as it was.
std::string stageFileText(const StageFile &stage);

#endif

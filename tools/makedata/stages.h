// Stage sources: one text file per stage, 20 lines of 20 cells, drawn as
// the overhead camera shows the island (line t from the top is grid row
// 19 - t, character c is column c). The legend is in tools/stages/README.md.
#ifndef MAKEDATA_STAGES_H
#define MAKEDATA_STAGES_H

#include <string>

#define STAGE_SIZE 20
#define STAGE_COUNT 9
#define MAX_ENEMY_STARTS 4

struct Stage {
    char cell[STAGE_SIZE][STAGE_SIZE]; // [row][column], legend characters
};

// Parses and validates a stage text; `name` is the file name put in the
// messages. On failure returns false with one "name:line:column: message".
bool parseStage(const std::string &name, const std::string &text, Stage &stage, std::string &error);

// Reads the file and parses it as above.
bool readStage(const std::string &path, Stage &stage, std::string &error);

// Writes lowerGridN.bmp and upperGridN.bmp for stage `number` into dir.
bool writeStageMaps(const std::string &dir, int number, const Stage &stage, std::string &error);

#endif

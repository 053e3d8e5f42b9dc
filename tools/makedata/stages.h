// Stage sources: one stage file per stage (the format and its checks are
// the game's own, stagefile.h), compiled into the pair of stage maps that
// the game reads for each numbered stage. The legend is in
// tools/stages/README.md.
#ifndef MAKEDATA_STAGES_H
#define MAKEDATA_STAGES_H

#include <string>

#include "stagefile.h"

#define STAGE_SIZE GRID_SIZE
#define STAGE_COUNT 9

// Reads and checks a stage file; on failure one "path:line:column: message".
bool readStage(const std::string &path, StageFile &stage, std::string &error);

// Writes lowerGridN.bmp and upperGridN.bmp for stage `number` into dir.
bool writeStageMaps(const std::string &dir, int number, const StageFile &stage, std::string &error);

#endif

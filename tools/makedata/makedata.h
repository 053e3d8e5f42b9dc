// The data generator: compiles the stage sources into stage maps, makes the
// world textures and the models, synthesises the sound clips from their
// sources, and has the autoplayer win each stage into a replay file, all
// into one folder; and makes the desktop icons from the models' maps.
#ifndef MAKEDATA_MAKEDATA_H
#define MAKEDATA_MAKEDATA_H

#include <ostream>
#include <string>
#include <vector>

// The command line without the program name:
//   STAGES_DIR SOUNDS_DIR OUT_DIR   check stage1.txt .. stage9.txt and the
//                                   sound sources NAME.txt, then write everything
//   --check FILE...                 check stage files only
//   --icons OUT_DIR                 write the desktop icons
// Problems go to err, one line each, naming file and line (and a stage's
// column). Returns the exit status: 0 on success, 1 when a source is bad
// (nothing is written when a source is faulty; when the autoplayer cannot
// win a stage, everything before its solution is), 2 on a usage or write
// error.
int runMakedata(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

#endif

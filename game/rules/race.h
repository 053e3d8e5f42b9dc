// --ghost FILE: a race against a run kept in a file. The race is fair: PLAY
// starts the run's stage with its seed, time and speed, so the quinces walk
// as they walked for it as long as the island is cut the same way.
#ifndef TREMORANT_RACE_H
#define TREMORANT_RACE_H

#include <string>

// Before the window opens, once the data folder, --stage and --replay are
// read: reads the file of --ghost and makes its first stage the ghost and
// the menu's choice. A file that cannot be read, a run that does not win
// its stage or that is of another stage than --stage's is refused with one
// line on the error stream; the game then plays on without a ghost. Under
// --replay the replay keeps its own stages and seed, and the ghost shows
// where its stage is played.
void raceOpenFile();

// Why the run of --ghost was refused (what the line said after its file's
// name); empty when it was raced or none was asked for.
extern std::string raceRefusal;

// As a stage starts, once the records have set its time to beat: the run
// raced is the file's where its stage is played, with its time; without
// --ghost, the stage's kept best, whose file is set aside should it not win
// as it claims.
void raceStageBegins(int stage);

// The seed of the random generator: the raced run's, otherwise clockSeed.
unsigned raceSeed(unsigned clockSeed);

#endif

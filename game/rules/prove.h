// Proofs that a stage can be won: the autoplayer (autoplayer.h) plays it
// with the real rules through the game's keys, seed after seed of the
// random generator, and the first won run, recorded as the game records a
// run, is the proof: a replay that the game plays back to its outcome.
// The data tool proves the nine stages with it, the game a stage file
// (--prove), and the page a stage drawn in its editor.
#ifndef TREMORANT_PROVE_H
#define TREMORANT_PROVE_H

#include <string>

// The search's bound: the seeds 1 to PROVE_SEEDS, each played for at most
// one stage of PROVE_TIME seconds at speed 3.
enum { PROVE_SEEDS = 40, PROVE_TIME = 60 };

// The most frames one seed takes: the stage's time, then the countdown.
int proveFramesPerSeed();

// Plays stage `stage` (1..9 from its maps, or OWN_STAGE, ownStage) with the
// seed as a replay of it starts: the autoplayer plays it until it is decided,
// then the countdown runs with no key held. Returns whether it was won;
// *text is the run's replay either way, *frames the number of frames played.
bool proveWithSeed(int stage, unsigned seed, std::string *text, int *frames);

// Tries the seeds 1, 2, ... PROVE_SEEDS until one wins. Returns the winning
// seed with its replay in *text and its frames in *frames, or 0 when no
// seed won. (The page's editor calls proveWithSeed itself, to show its
// progress between two seeds.)
unsigned proveStage(int stage, std::string *text, int *frames);

// --prove FILE [--record OUT]: reads the stage file, prints the bound and
// then a one-line result on standard output, and writes
// the proof to out when one was found and out is given. Returns the exit
// status: PROVE_WON, PROVE_NOT_WON, or PROVE_BAD_FILE (the stage file
// cannot be read or is no playable stage, or out cannot be written; one
// line on the error stream).
enum { PROVE_WON = 0, PROVE_BAD_FILE = 2, PROVE_NOT_WON = 5 };
int proveStageFile(const char *path, const char *out);

#endif

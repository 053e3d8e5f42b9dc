// Recording a run and playing one back, frame by frame: the keys' flags,
// the stage starts and the checksums of the frames (the file format is
// replay_file.h, which only reads and writes text).
#ifndef TREMORANT_REPLAY_H
#define TREMORANT_REPLAY_H

#include <cstdint>
#include <string>

#include "replay_file.h"

// Before the window opens: reads and checks the file of --replay, or creates
// the file of --record. Prints one line on the error stream and returns
// false when it cannot.
bool replayOpenFiles();

// The seed of the random generator: the recorded one when playing back,
// otherwise clockSeed, which a recording writes down.
unsigned replaySeed(unsigned clockSeed);

// replayFrameBegin runs once the frame's input has been read, before the
// rules; replayFrameEnd once the frame's rules and drawing are done.
// Playing back, the first starts the next recorded stage in place of the
// menu and holds the recorded keys (whatever keyboard and pad say); the
// second compares the checkpoints and ends the program at the end of the
// recording, with exit status 0 when every stage played as recorded and 3,
// with one line on the error stream, at the first checkpoint that differs.
// Recording, they note the keys and the checkpoints, and each stage is
// written out and flushed as it ends, so a run cut short keeps its finished
// stages.
void replayFrameBegin();
void replayFrameEnd();

// Called as the player quits with Esc. Recording in the middle of a stage,
// says in one line that the unfinished stage is not in the file. Returns
// the exit status: 4 while a recording is played back, for the run was
// stopped before its end; otherwise 0.
int replayQuit();

// Under --replay with --fast the frames run at full speed, as fast as the
// rules go, with no wait between them.
bool replayRunsAtFullSpeed();

// Ends the program as Esc does: with replayQuit's status.
[[noreturn]] void quitGame();

// Recording into memory alone, for the autoplayer's proofs: starts a run
// with the seed (on the player's own island where one is given);
// recordedStages counts the stages finished since, and recordTake hands
// over the text not yet taken (header first).
void recordStart(unsigned seed, const StageFile *island);
int recordedStages();
std::string recordTake();

// The play key flags as bits, and their one-shot companions (only the
// left, right, crack and camera bits have one).
unsigned heldKeys();
void setHeldKeys(unsigned keys);
unsigned readyKeys();
void setReadyKeys(unsigned keys);

// Starts a stage with a recorded stage's settings, as PLAY on the menu
// would have; the menu is left.
void startStageAsRecorded(const ReplayStage &stage);
// Starts a run's first stage (run.stages is not empty) as it began in the
// run, once the generator is seeded with run.seed: from the menu, or, for a
// stage kept on its own, with the generator where it stood then, and within
// the frame of the win before it where it followed one.
void startFirstStageOf(const Replay &run);

// Folds the state of the island, the player and the enemies after a frame
// into the running checksum.
uint32_t frameChecksum(uint32_t previous);

#endif

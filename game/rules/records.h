// The player's best runs: every stage won is offered here as it ends, and
// a win in fewer frames than the kept best of its stage (or the first win)
// is written to the user folder as a replay of that stage on its own
// (replay_file.h, version 4), best/stageN.replay for the nine stages and
// best/own-HASH.replay for a stage file, HASH a digest of its island's
// cells. The kept file is the record and its proof: --replay plays it.
//
// A time is counted in frames up to the one in which the stage was won,
// the rules' time, the same at every speed: 79 frames a timer second.
#ifndef TREMORANT_RECORDS_H
#define TREMORANT_RECORDS_H

#include <string>

#include "replay_file.h"
#include "stagefile.h"

// The time to beat on the stage under way, in frames, set as it starts;
// 0 when none is kept. The heads-up text reads it, and nothing else.
extern int bestRunFrames;
// The frames to the win of the stage under way once it is won; 0 before.
extern int wonRunFrames;

// The last stage won in play, as its own replay (what keepStageRun keeps
// when it beats the kept best), and how many stages were won in play so
// far: the page offers the last one to share. Empty and 0 before a win.
extern std::string wonRunText;
extern int wonRunStage;
extern int wonRunCount;

// A time of frames in timer seconds with two decimals, "3.95" (79 frames
// a second, rounded to the nearest hundredth).
std::string recordTimeText(int frames);

// Opens the user folder and reads the best runs kept in it. A kept file
// that cannot be read, or is not a won run of its own stage, is set aside
// under a new name with one line on the error stream. The folder is made by
// the first run kept; a folder that cannot be made or written gives one
// line, and nothing more is kept in this run.
// Until it is called (--replay, --prove, --no-save), nothing is kept.
void recordsOpen(const std::string &folder);
bool recordsKeeping();
// Keeps nothing more and forgets the kept times, as a run that never opened
// a folder (a test that removes its folder ends with it).
void recordsClose();

// The kept best of stage 1..9, or of the player's own stage (0, ownStage);
// 0 when none.
int keptBestFrames(int stage);

// The text of the kept best run of the stage about to start (1..9, or 0 for
// ownStage); empty when none.
std::string keptBestRunText(int stage);
// The same, with the run as read from it; false when none.
bool keptBestRun(int stage, std::string *text, Replay *run);

// Sets aside the kept best of a stage that its file holds but that does not
// play as it claims (the ghost finds it out), so the next win is kept.
void setKeptBestAside(int stage, const std::string &why);

// Called as a stage starts and as it ends, by the recording of the run.
// A won stage is the last won run; where its time beats its kept best, it
// replaces it.
void recordsStageBegins(int stage);
void keepStageRun(unsigned seed, const ReplayStart &start, const ReplayStage &stage);

// The name of the file that keeps a stage's best run, within the folder:
// "best/stageN.replay", or "best/own-HASH.replay" with the island's digest.
std::string bestRunName(int stage, const StageFile &island);

// Whether text is a kept best run of the stage (1..9, or 0 on island): a
// version 4 replay of that stage alone, won. *frames is its time; on
// failure *error says why.
bool readKeptRun(const char *text, size_t size, int stage, const StageFile &island, int *frames,
                 std::string *error);
// The same, keeping the run read in *run.
bool parseKeptRun(const char *text, size_t size, int stage, const StageFile &island, Replay *run, int *frames,
                  std::string *error);

// The most a kept file may hold: a stage on its own lasts at most about
// 5000 frames, a few thousand key changes at worst.
enum { KEPT_FILE_MAX_BYTES = 1 << 20 };

// Reads at most limit bytes of the file at path into *text; a larger file
// is refused unread. *missing tells a file that is not there from one that
// cannot be read. Shared by the records and the settings.
bool readKeptFile(const std::string &path, size_t limit, std::string *text, bool *missing, std::string *error);
// Renames a kept file that cannot be used to a free name beside it, never
// over another file, and says so in one line with why. False when it could
// not be moved: it is left as it is, and nothing may be written over it.
bool setKeptFileAside(const std::string &path, const std::string &why);

#endif

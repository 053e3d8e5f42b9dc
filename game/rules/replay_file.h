// Replay files: a run kept as text. A run is fixed by the seed of the random
// generator, the island and menu settings of each stage and the keys held
// in each frame, so that is all a file holds, with checksums to compare
// against (replay.h computes and compares them). The generator is the
// game's own (random.h) and the arithmetic is the same on every system, so
// a file recorded on one plays the same on another. Version 1 used the C
// library's rand(), whose sequence differs between systems; it is refused.
//
//   tremorant-replay 2
//   seed 1765790000
//   stage 1 time 60 speed 3 ready -
//   keys 0 w
//   keys 31 wr
//   check 79 5d1c09a2
//   keys 80 -
//   end 812 won 0b3e77c4
//   stage 2 time 60 speed 3 ready ad
//   ...
//
// Frames are counted from 0 within each stage. "keys F S": from frame F on,
// the keys in S are held (w s a d r, _ for space, v z x; "-" for none), until
// the next keys line. "ready S": the turn, crack and camera keys whose
// one-shot companion is set as the stage's first frame begins (a key held
// into the stage acts at once only then). "check N SUM": the checksum after N
// frames, every 79 frames. "end N won|lost SUM": the stage ended after N
// frames with that outcome and checksum. Each checksum covers every frame of
// the stage so far, so a run that strays differs at the next checkpoint.
//
// Version 3 holds the player's own island, so that it plays without the
// stage file: the whole stage file (stagefile.h) follows the seed line, and
// every stage is stage 0, that island. A run of the numbered stages is
// still written as version 2, which every game since version 2 reads.
//
// Version 4 holds one stage taken out of a run, as the game keeps a
// player's best run of a stage: a stage may start in the middle of the
// generator's sequence, and one reached by winning the stage before it
// starts within the winning frame. A line after the seed says so:
//
//   tremorant-replay 4
//   seed 1765790000
//   start 853c49e6748fea9b won decided 316
//   stage 2 time 60 speed 3 ready -
//   ...
//
// "start STATE FROM decided D [island]": the generator's state as the stage
// began (16 hexadecimal digits), FROM "menu" or "won" (the stage followed a
// won one), and the frame D in which its outcome was found; "island" when
// the stage file follows, as in version 3, and the stage is stage 0.
#ifndef TREMORANT_REPLAY_FILE_H
#define TREMORANT_REPLAY_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stagefile.h"

enum {
    REPLAY_VERSION = 2,
    REPLAY_ISLAND_VERSION = 3, // with an island of its own
    REPLAY_ALONE_VERSION = 4,  // one stage on its own
    REPLAY_CHECK_FRAMES = 79,
    // A stage lasts at most 60 timer seconds and the countdown, about 5000
    // frames; a file this large holds hundreds of stages of key mashing.
    REPLAY_MAX_BYTES = 32 << 20,
};

// The play keys as bits, in the order a keys line writes them.
enum {
    KEY_UP = 1 << 0,      // w, up arrow
    KEY_DOWN = 1 << 1,    // s, down arrow
    KEY_LEFT = 1 << 2,    // a, left arrow
    KEY_RIGHT = 1 << 3,   // d, right arrow
    KEY_RUN = 1 << 4,     // r
    KEY_CRACK = 1 << 5,   // space, written "_"
    KEY_CAMERA = 1 << 6,  // v
    KEY_NEARER = 1 << 7,  // z
    KEY_FARTHER = 1 << 8, // x
};

struct ReplayKeys {
    int frame;
    unsigned keys;
};

struct ReplayStage {
    int stage = 1; // 1..9, or 0 for the replay's own island
    int time = 30, speed = 3;
    unsigned ready = 0; // KEY_LEFT, KEY_RIGHT, KEY_CRACK, KEY_CAMERA
    std::vector<ReplayKeys> keys;
    std::vector<uint32_t> checks; // after 79, 158, ... frames
    int frames = 0;
    bool won = false;
    uint32_t sum = 0;
    int decided = 0; // the frame in which the outcome was found; 0 where unknown
};

// Where a stage played on its own (version 4) begins.
struct ReplayStart {
    uint64_t random = 0; // the generator's state
    bool afterWin = false;
};

struct Replay {
    unsigned seed = 0;
    bool hasIsland = false; // version 3: island is where every stage is played
    StageFile island;
    bool alone = false; // version 4: the one stage begins at start
    ReplayStart start;
    std::vector<ReplayStage> stages;
};

// Reads a whole replay text. On failure returns false with one line in
// *error ("line N: what is wrong"); *replay is then undefined.
bool parseReplay(const char *text, size_t size, Replay *replay, std::string *error);
// Reads the file at path, refusing one larger than REPLAY_MAX_BYTES unread.
bool loadReplay(const char *path, Replay *replay, std::string *error);

// The text of a file's head (version, seed and the island, if any), of one
// finished stage, and of a whole replay (version 4 when it is alone).
void writeReplayHeader(std::string *text, unsigned seed, const StageFile *island);
void writeReplayStage(std::string *text, const ReplayStage &stage);
std::string replayText(const Replay &replay);

#endif

/*
 * Searches for a winning run by playing a stage again and again with seeds counted up from 1. Each
 * attempt resets the game's globals, starts a recording and hands autoplay three callbacks, two
 * for keys and one that plays a recorded frame. The recording is then taken as text and parsed
 * back, and the win is read from the parsed replay. The attempts share the game's state, so they
 * must run one after another.
 */
#include "prove.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "autoplayer.h"
#include "console.h"
#include "keyboard.h"
#include "random.h"
#include "replay.h"
#include "stage.h"
#include "state.h"

namespace {

// Frames of the countdown after a decided stage, with some to spare.
const int COUNTDOWN_FRAMES = 4 * FRAMES_PER_SECOND;
// A few frames past the timer's end, to see the outcome.
const int PLAY_FRAMES = PROVE_TIME * FRAMES_PER_SECOND + 10;

// Raised by recordedFrame and set back to 0 by proveWithSeed; it is shared because the frame
// callback has no parameters or result to carry it.
int framesPlayed = 0;

// The play frame of the game without its drawing (the play camera carries
// out the queued turn), inside the recording.
void recordedFrame()
{
    replayFrameBegin();
    runPlayRules();
    replayFrameEnd();
    framesPlayed++;
}

void pressKey(unsigned char key)
{
    onKeyDown(key, 0, 0);
}

void releaseKey(unsigned char key)
{
    onKeyUp(key, 0, 0);
}

bool writeText(const char *path, const std::string &text)
{
    FILE *fp = fopen(path, "wb");
    if (!fp)
        return false;
    bool written = fwrite(text.data(), 1, text.size(), fp) == text.size();
    // Buffered bytes may fail to reach the disk until fclose, so its result counts too. It stands
    // first so that the file is closed even after a short write.
    return fclose(fp) == 0 && written;
}

} // namespace

int proveFramesPerSeed()
{
    return PLAY_FRAMES + COUNTDOWN_FRAMES;
}

bool proveWithSeed(int stage, unsigned seed, std::string *text, int *frames)
{
    // Keys left down by the previous attempt would otherwise steer this one.
    setHeldKeys(0);
    setReadyKeys(0);
    m = 0;
    gameStage = stage;
    gameTime = PROVE_TIME;
    // The time is also kept as two digits: 60 gives 6 and 0.
    gameTime1 = PROVE_TIME / 10;
    gameTime2 = PROVE_TIME % 10;
    gameSpeed = 3;
    // The seed is set before stageInit, so that anything drawn while the stage is set up already
    // follows it.
    randomSeed(seed);
    recordStart(seed, stage == OWN_STAGE ? &ownStage : nullptr);
    stageInit();
    onMenu = false;
    framesPlayed = 0;
    autoplay(PLAY_FRAMES, {pressKey, releaseKey, recordedFrame});
    // Ends as soon as the recording holds a finished stage; the bound stops a stage that never
    // gets there, which then counts as not won.
    for (int f = 0; f < COUNTDOWN_FRAMES && recordedStages() == 0; f++)
        recordedFrame();
    *text = recordTake();
    *frames = framesPlayed;
    Replay replay;
    std::string error;
    return recordedStages() == 1 && parseReplay(text->data(), text->size(), &replay, &error) &&
           replay.stages[0].won;
}

unsigned proveStage(int stage, std::string *text, int *frames)
{
    for (unsigned seed = 1; seed <= PROVE_SEEDS; seed++) {
        if (proveWithSeed(stage, seed, text, frames))
            return seed;
    }
    // 0 cannot be mistaken for a winning seed, since the search starts at 1. The outputs then hold
    // the last attempt's run.
    return 0;
}

int proveStageFile(const char *path, const char *out)
{
    if (!openOwnStage(path))
        return PROVE_BAD_FILE;
    printf("tremorant: proving %.400s: seeds 1 to %d, at most %d frames each (%d seconds of play at speed 3 "
           "and the countdown)\n",
           path, PROVE_SEEDS, proveFramesPerSeed(), PROVE_TIME);
    // Output to a pipe or file is buffered, so without this the bound might not show until the
    // long search is over.
    fflush(stdout);
    std::string text;
    int frames = 0;
    consoleSilent = true;
    unsigned seed = proveStage(OWN_STAGE, &text, &frames);
    consoleSilent = false;
    if (seed == 0) {
        printf("tremorant: %.400s: no win found with seeds 1 to %d; the stage may be impossible to win\n", path,
               PROVE_SEEDS);
        return PROVE_NOT_WON;
    }
    if (out && !writeText(out, text)) {
        fprintf(stderr, "tremorant: %.400s: %s\n", out, strerror(errno));
        return PROVE_BAD_FILE;
    }
    printf("tremorant: %.400s: won with seed %u in %d frames%s%.400s\n", path, seed, frames,
           out ? "; the proof is in " : "", out ? out : "");
    return PROVE_WON;
}

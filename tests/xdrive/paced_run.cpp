/*
 * Plays stage 1 frame by frame on the game's global state while the recorder runs, and parses such
 * a recording to get its length.
 */
#include "paced_run.h"

#include "frames.h"
#include "random.h"
#include "replay.h"
#include "replay_file.h"
#include "reset.h"
#include "stage.h"
#include "state.h"

namespace {

const unsigned SEED = 7;

// The play frame of the game without its drawing, inside the recording.
void recordedFrame()
{
    replayFrameBegin();
    runPlayRules();
    replayFrameEnd();
}

} // namespace

std::string recordPacedRun(int speed, int time, int still)
{
    resetToProgramStart();
    gameStage = 1;
    gameTime = time;
    gameTime1 = time / 10;
    gameTime2 = time % 10;
    gameSpeed = speed;
    // The generator and the recording get the same seed, so a replay can draw the same numbers.
    randomSeed(SEED);
    recordStart(SEED, nullptr);
    stageInit();
    onMenu = false;
    // A time of 45 allows 49 seconds of frames, the last four for the countdown.
    const int limit = (time + 4) * FRAMES_PER_SECOND;
    for (int f = 0; f < limit && recordedStages() == 0; f++) {
        if (f == still) {
            holdKey('r');
            holdKey('w');
        }
        recordedFrame();
        if (countingDown) {
            releaseKey('w');
            releaseKey('r');
        }
    }
    // Reaching the limit before any countdown leaves both keys down, so they are released here
    // too.
    releaseKey('w');
    releaseKey('r');
    const std::string text = recordTake();
    return recordedStages() == 1 ? text : "";
}

int pacedRunFrames(const std::string &text)
{
    Replay replay;
    std::string error;
    if (!parseReplay(text.data(), text.size(), &replay, &error) || replay.stages.size() != 1)
        return 0;
    return replay.stages[0].frames;
}

#include "solutions.h"

#include <cstdio>
#include <unistd.h>

#include "autoplayer.h"
#include "keyboard.h"
#include "random.h"
#include "replay.h"
#include "replay_file.h"
#include "stage.h"
#include "state.h"

namespace {

const int SEEDS = 40;
const int STAGE_TIME = 60;

// The play frame of the game without its drawing (the play camera carries
// out the queued turn), inside the recording.
void recordedFrame()
{
    replayFrameBegin();
    runPlayRules();
    replayFrameEnd();
}

void pressKey(unsigned char key)
{
    onKeyDown(key, 0, 0);
}

void releaseKey(unsigned char key)
{
    onKeyUp(key, 0, 0);
}

// Stage n from the program-start state with the seed, as a replay of it
// starts: the autoplayer plays it until it is decided, then the countdown
// runs with no key held. Returns whether it was won; *text is the run's
// replay either way.
bool play(int n, unsigned seed, std::string *text)
{
    setHeldKeys(0);
    setReadyKeys(0);
    m = 0;
    gameStage = n;
    gameTime = STAGE_TIME;
    gameTime1 = STAGE_TIME / 10;
    gameTime2 = STAGE_TIME % 10;
    gameSpeed = 3;
    randomSeed(seed);
    recordStart(seed);
    stageInit();
    onMenu = false;
    autoplay(STAGE_TIME * FRAMES_PER_SECOND + 10, {pressKey, releaseKey, recordedFrame});
    for (int f = 0; f < 4 * FRAMES_PER_SECOND && recordedStages() == 0; f++)
        recordedFrame();
    *text = recordTake();
    Replay replay;
    std::string error;
    if (recordedStages() != 1 || !parseReplay(text->data(), text->size(), &replay, &error) || !replay.stages[0].won)
        return false;
    return true;
}

bool writeText(const std::string &path, const std::string &text)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    bool written = fwrite(text.data(), 1, text.size(), fp) == text.size();
    return fclose(fp) == 0 && written;
}

bool solveAll(int count, std::string &error)
{
    for (int n = 1; n <= count; n++) {
        std::string text;
        unsigned seed = 1;
        while (seed <= SEEDS && !play(n, seed, &text))
            seed++;
        if (seed > SEEDS) {
            error = "stage " + std::to_string(n) + ": the autoplayer won with none of " + std::to_string(SEEDS) +
                    " seeds";
            return false;
        }
        std::string name = "solution" + std::to_string(n) + ".replay";
        if (!writeText(name, text)) {
            error = name + ": cannot be written";
            return false;
        }
    }
    return true;
}

} // namespace

bool writeSolutions(const std::string &dir, int count, std::string &error)
{
    char previous[4096];
    if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0) {
        error = dir + ": cannot work in this folder";
        return false;
    }
    bool solved = solveAll(count, error);
    if (chdir(previous) != 0 && solved) {
        error = std::string(previous) + ": cannot return to this folder";
        return false;
    }
    return solved;
}

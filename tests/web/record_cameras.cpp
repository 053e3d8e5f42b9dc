// Writes the camera fixture of the page's tests: the first stage of a
// recorded run (solution1: the plum walks to the box, cracks the ground at
// frame 80 and a quince drowns in the collapse) played again with the camera
// key pressed on the way, so that one run shows the first-person camera,
// the one behind the plum, then the overhead one through the collapse. The
// run is recorded as the game records one, checkpoints included.
//
//   record_cameras SOLUTION OUTFILE     (run from anywhere: the data folder
//                                        is found as the game finds it)
//
// The camera key changes no checkpoint's state, yet each checkpoint is
// taken from this run, not copied.
#include <cstdio>
#include <filesystem>
#include <string>

#include "datafolder.h"
#include "platform.h"
#include "random.h"
#include "replay.h"
#include "replay_file.h"
#include "stage.h"

namespace {

// The frames of the stage in which v goes down; it is held for a few frames.
const int CAMERA_PRESSES[] = {20, 45, 60, 66};
const int CAMERA_HOLD = 4;
// Longer than any stage with its countdown.
const int MOST_FRAMES = 6000;

unsigned cameraKey(int frame)
{
    for (int press : CAMERA_PRESSES) {
        if (frame >= press && frame < press + CAMERA_HOLD)
            return KEY_CAMERA;
    }
    return 0;
}

// A play frame of the game without its drawing, inside the recording.
void recordedFrame()
{
    replayFrameBegin();
    runPlayRules();
    replayFrameEnd();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: record_cameras SOLUTION OUTFILE\n");
        return 2;
    }
    const std::string solution = std::filesystem::absolute(argv[1]).string();
    const std::string out = std::filesystem::absolute(argv[2]).string();
    Replay replay;
    std::string error;
    if (!loadReplay(solution.c_str(), &replay, &error)) {
        fprintf(stderr, "record_cameras: %s: %s\n", solution.c_str(), error.c_str());
        return 1;
    }
    if (!enterDataFolder(platformExecutablePath(), builtInDataPlaces))
        return 1;
    const ReplayStage &stage = replay.stages.at(0);

    // As the game starts a replay: the seed, then the stage in place of the menu.
    randomSeed(replay.seed);
    recordStart(replay.seed, nullptr);
    setReadyKeys(stage.ready);
    startStageAsRecorded(stage);
    unsigned keys = 0;
    size_t next = 0;
    for (int frame = 0; frame < MOST_FRAMES && recordedStages() == 0; frame++) {
        for (; next < stage.keys.size() && stage.keys[next].frame == frame; next++)
            keys = stage.keys[next].keys;
        setHeldKeys(keys | cameraKey(frame));
        recordedFrame();
    }
    const std::string text = recordTake();
    Replay recorded;
    if (recordedStages() != 1 || !parseReplay(text.data(), text.size(), &recorded, &error) ||
        recorded.stages[0].won != stage.won || recorded.stages[0].frames != stage.frames) {
        fprintf(stderr, "record_cameras: the run did not end as %s did\n", solution.c_str());
        return 1;
    }
    FILE *fp = fopen(out.c_str(), "wb");
    bool written = fp && fwrite(text.data(), 1, text.size(), fp) == text.size();
    if (fp && fclose(fp) != 0)
        written = false;
    if (!written) {
        fprintf(stderr, "record_cameras: %s: cannot be written\n", out.c_str());
        return 1;
    }
    return 0;
}

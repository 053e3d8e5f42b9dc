/*
 * Records the stages of a run, or plays a recording back in their place, through one call at the
 * start of a frame and one at its end. The first call opens a stage when one has begun, then notes
 * the held keys where they changed, or sets them from the recording. The second folds the game's
 * state into a running checksum and stores it at a checkpoint, or compares it there. Both work on
 * the variables of the stage under way, so they must come in pairs and in that order.
 */
#include "replay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "options.h"
#include "race.h"
#include "random.h"
#include "records.h"
#include "replay_file.h"
#include "stage.h"
#include "state.h"

namespace {

// Keeping: the run's stages are recorded in memory alone, for the best runs.
enum Mode { MODE_OFF, MODE_RECORDING, MODE_KEEPING, MODE_PLAYING };
Mode mode = MODE_OFF;

FILE *recordFile = nullptr;
long long recordBytes = 0;
std::string recordText; // finished stages not yet written out or taken
int finishedStages = 0;
unsigned runSeed = 0;

Replay playback;
size_t playIndex = 0; // the recorded stage being played

// The stage under way.
bool inStage = false;
ReplayStage recording;
ReplayStart recordingStart;
int frame = 0; // frames of the stage done
int decidedFrame = 0; // the frame in which the outcome was found, once it is
uint32_t sum = 0;
// The keys in force in the last frame. It starts a stage at 0, so keys already held as the stage
// begins are noted as a change at frame 0.
unsigned keys = 0;
size_t nextKeys = 0;
// Read before the rules run: the stage ends in a frame that begins in the
// countdown and leaves it (to the menu or into the next stage), with the
// outcome that the frame's outcome test finds.
bool wasCounting = false;
bool wasWon = false;

void stopRecording(const char *why)
{
    fprintf(stderr, "tremorant: %.200s: %s; the recording stops here\n", optionRecordFile, why);
    fclose(recordFile);
    recordFile = nullptr;
    mode = MODE_OFF;
}

void writeRecordText()
{
    if (!recordFile)
        return;
    // Tested before the write, so the file ends after a whole stage and within the size that
    // loadReplay accepts.
    if (recordBytes + (long long)recordText.size() > REPLAY_MAX_BYTES) {
        stopRecording("the file is full");
        return;
    }
    if (fwrite(recordText.data(), 1, recordText.size(), recordFile) != recordText.size() ||
        fflush(recordFile) != 0) {
        stopRecording(strerror(errno));
        return;
    }
    recordBytes += (long long)recordText.size();
    recordText.clear();
}

void beginStage()
{
    inStage = true;
    frame = 0;
    decidedFrame = 0;
    sum = 0;
    keys = 0;
    nextKeys = 0;
    // In playback the stage is already set up, by startPlayedStage or by the game going on from a
    // win, so only the one-shot flags are put back. Nothing is recorded or offered as a best run.
    if (mode == MODE_PLAYING) {
        setReadyKeys(playback.stages[playIndex].ready);
        return;
    }
    recordsStageBegins(gameStage);
    raceStageBegins(gameStage);
    recordingStart.random = stageStartRandom;
    recordingStart.afterWin = stageFollowedWin;
    recording = ReplayStage();
    recording.stage = gameStage;
    recording.time = gameTime;
    recording.speed = gameSpeed;
    recording.ready = readyKeys();
    recording.keys.reserve(1024);
}

// The menu's settings that a recorded stage was played with.
void setRecordedSettings(const ReplayStage &stage)
{
    gameStage = stage.stage;
    gameTime = stage.time;
    gameTime1 = stage.time / 10;
    gameTime2 = stage.time % 10;
    gameSpeed = stage.speed;
}

[[noreturn]] void diverged(const ReplayStage &s, const char *how)
{
    // Rounds up to the checkpoint that covers the frame: if checks came every 100 frames, frame
    // 201 would give 300. The stage's end counts as its last checkpoint, so the number stays
    // within s.frames.
    int checkpoint = (frame + REPLAY_CHECK_FRAMES - 1) / REPLAY_CHECK_FRAMES * REPLAY_CHECK_FRAMES;
    if (checkpoint > s.frames || frame == s.frames)
        checkpoint = s.frames;
    fprintf(stderr, "tremorant: %.200s: stage %d diverged at the checkpoint of frame %d%s\n", optionReplayFile,
            s.stage, checkpoint, how);
    exit(3);
}

void playFrameEnd(bool ended)
{
    const ReplayStage &s = playback.stages[playIndex];
    // frame already counts the frame just done, so the first checkpoint is entry 0. One that falls
    // on the last frame is left to the tests below, which can name a wrong outcome first.
    if (frame % REPLAY_CHECK_FRAMES == 0 && frame < s.frames && s.checks[frame / REPLAY_CHECK_FRAMES - 1] != sum)
        diverged(s, "");
    if (ended && frame < s.frames) {
        char how[80];
        snprintf(how, sizeof how, " (the stage ended after %d frames)", frame);
        diverged(s, how);
    }
    if (frame < s.frames)
        return;
    if (!ended)
        diverged(s, " (the stage goes on)");
    if (wasWon != s.won)
        diverged(s, wasWon ? " (won, recorded lost)" : " (lost, recorded won)");
    if (s.decided != 0 && s.decided != decidedFrame) {
        char how[80];
        snprintf(how, sizeof how, " (decided in frame %d, recorded %d)", decidedFrame, s.decided);
        diverged(s, how);
    }
    if (sum != s.sum || (s.frames % REPLAY_CHECK_FRAMES == 0 && s.checks.back() != sum))
        diverged(s, "");
    // replayFrameBegin opens the next stage. After a loss it starts it from the menu; after a win
    // that leads on, the game is already in it.
    inStage = false;
    playIndex++;
    if (playIndex == playback.stages.size())
        exit(0);
}

void recordFrameEnd(bool ended)
{
    // Done before the test of ended, so a checkpoint on the last frame is stored too. The file's
    // reader demands exactly frames / REPLAY_CHECK_FRAMES of them.
    if (frame % REPLAY_CHECK_FRAMES == 0)
        recording.checks.push_back(sum);
    if (!ended)
        return;
    recording.frames = frame;
    recording.won = wasWon;
    recording.sum = sum;
    recording.decided = decidedFrame;
    keepStageRun(runSeed, recordingStart, recording);
    inStage = false;
    if (mode == MODE_KEEPING)
        return;
    writeReplayStage(&recordText, recording);
    finishedStages++;
    writeRecordText();
}

// The first stage of a stage on its own begins where it began in its run.
void startPlayedStage()
{
    if (playIndex > 0)
        startStageAsRecorded(playback.stages[playIndex]);
    else
        startFirstStageOf(playback);
}

// A name without a folder part, which may name one of the data folder's
// replays.
bool isBareName(const char *name)
{
    return name[0] != '\0' && !strpbrk(name, "/\\") && strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

bool exists(const std::filesystem::path &path)
{
    // symlink_status does not follow a link, so a link to nothing counts as present and is left
    // for the opening to report.
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

// A bare name that is not in the folder the game was started in is looked
// for in the data folder, the working directory by now (the solutions are
// installed there). False, with one line, when it is in neither.
bool findReplayFile()
{
    if (!optionReplayName || !isBareName(optionReplayName) || exists(optionReplayFile))
        return true;
    // Static, because optionReplayFile goes on pointing into it after the return.
    static std::string inData;
    std::error_code error;
    inData = std::filesystem::absolute(optionReplayName, error).string();
    if (!error && exists(inData)) {
        optionReplayFile = inData.c_str();
        return true;
    }
    fprintf(stderr, "tremorant: %.200s: no such file in %.200s or in the data folder %.200s\n", optionReplayName,
            std::filesystem::path(optionReplayFile).parent_path().string().c_str(),
            std::filesystem::current_path(error).string().c_str());
    return false;
}

// The flag of each key bit, and its one-shot companion where it has one.
bool *const heldFlags[] = {&upPressed, &downPressed, &leftPressed, &rightPressed, &running,
                           &spacePressed, &vPressed, &zPressed, &xPressed};
// Both tables go by bit, in the order of KEY_LETTERS in replay_file.cpp, so moving an entry
// changes what recorded files mean. Left is bit 2 and running bit 4: the two held give 4 + 16 =
// 20.
bool *const readyFlags[] = {nullptr, nullptr, &leftFlag, &rightFlag, nullptr, &spaceFlag, &vFlag, nullptr, nullptr};
const unsigned KEY_COUNT = sizeof heldFlags / sizeof *heldFlags;

unsigned flagBits(bool *const flags[KEY_COUNT])
{
    unsigned keys = 0;
    for (unsigned bit = 0; bit < KEY_COUNT; bit++)
        keys |= flags[bit] && *flags[bit] ? 1u << bit : 0u;
    return keys;
}

void setFlagBits(bool *const flags[KEY_COUNT], unsigned keys)
{
    for (unsigned bit = 0; bit < KEY_COUNT; bit++)
        if (flags[bit])
            *flags[bit] = (keys >> bit & 1u) != 0;
}

// The FNV-1a step: a byte is xored in, then the sum is multiplied by the 32-bit FNV prime and
// wraps around.
void hashBytes(uint32_t *sum, const void *data, size_t size)
{
    const unsigned char *p = (const unsigned char *)data;
    for (size_t n = 0; n < size; n++) {
        *sum ^= p[n];
        *sum *= 16777619u;
    }
}

} // namespace

bool replayOpenFiles()
{
    if (optionReplayFile) {
        if (!findReplayFile())
            return false;
        std::string error;
        if (!loadReplay(optionReplayFile, &playback, &error)) {
            fprintf(stderr, "tremorant: %.200s: %s\n", optionReplayFile, error.c_str());
            return false;
        }
        mode = MODE_PLAYING;
        // Stage 0 is played on ownStage, so the file's island must be there before the first stage
        // starts.
        if (playback.hasIsland)
            ownStage = playback.island;
    }
    if (optionRecordFile) {
        recordFile = fopen(optionRecordFile, "wb");
        if (!recordFile) {
            fprintf(stderr, "tremorant: %.200s: %s\n", optionRecordFile, strerror(errno));
            return false;
        }
        mode = MODE_RECORDING;
    }
    return true;
}

unsigned replaySeed(unsigned clockSeed)
{
    if (mode == MODE_PLAYING)
        return playback.seed;
    runSeed = clockSeed;
    // For this to find a folder, recordsOpen must have run before. A run recorded to a file offers
    // its stages too, in recordFrameEnd, without this mode.
    if (mode == MODE_OFF && recordsKeeping())
        mode = MODE_KEEPING;
    if (mode == MODE_RECORDING) {
        recordStart(clockSeed, gameStage == OWN_STAGE ? &ownStage : nullptr);
        writeRecordText();
    }
    return clockSeed;
}

void recordStart(unsigned seed, const StageFile *island)
{
    mode = MODE_RECORDING;
    inStage = false;
    finishedStages = 0;
    recordText.clear();
    writeReplayHeader(&recordText, seed, island);
}

int recordedStages()
{
    return finishedStages;
}

std::string recordTake()
{
    std::string text;
    text.swap(recordText);
    return text;
}

void replayFrameBegin()
{
    if (mode == MODE_OFF)
        return;
    // This clears onMenu, so the same frame goes on below as the stage's first.
    if (mode == MODE_PLAYING && onMenu && !inStage)
        startPlayedStage();
    if (onMenu)
        return;
    if (!inStage)
        beginStage();
    if (mode == MODE_PLAYING) {
        const ReplayStage &s = playback.stages[playIndex];
        // A change holds until the next one, so keys keeps its value in between. With changes at
        // frames 0 and 12, frames 0 to 11 use the first.
        for (; nextKeys < s.keys.size() && s.keys[nextKeys].frame == frame; nextKeys++)
            keys = s.keys[nextKeys].keys;
        setHeldKeys(keys);
    } else {
        unsigned held = heldKeys();
        if (held != keys)
            recording.keys.push_back(ReplayKeys{frame, held});
        keys = held;
    }
    wasCounting = countingDown;
    wasWon = enemiesAlive == 0 && !fellWater;
}

void replayFrameEnd()
{
    if (mode == MODE_OFF || !inStage)
        return;
    sum = frameChecksum(sum);
    frame++;
    if (!wasCounting && countingDown) {
        // Taken after the increment: a countdown that starts in the stage's first frame gives 1,
        // which leaves 0 free for undecided.
        decidedFrame = frame;
        if (wonStage)
            wonRunFrames = frame;
    }
    bool ended = wasCounting && (onMenu || !countingDown);
    if (mode == MODE_PLAYING)
        playFrameEnd(ended);
    else
        recordFrameEnd(ended);
}

int replayQuit()
{
    if (mode == MODE_RECORDING && inStage && optionRecordFile)
        fprintf(stderr, "tremorant: %.200s: the unfinished stage %d was not recorded\n", optionRecordFile,
                recording.stage);
    return mode == MODE_PLAYING ? 4 : 0;
}

void quitGame()
{
    exit(replayQuit());
}

bool replayRunsAtFullSpeed()
{
    return mode == MODE_PLAYING && optionFast;
}

unsigned heldKeys()
{
    return flagBits(heldFlags);
}

void setHeldKeys(unsigned keys)
{
    setFlagBits(heldFlags, keys);
}

void startStageAsRecorded(const ReplayStage &stage)
{
    setRecordedSettings(stage);
    stageInit();
    onMenu = false;
}

void startFirstStageOf(const Replay &run)
{
    const ReplayStage &s = run.stages[0];
    if (!run.alone) {
        startStageAsRecorded(s);
        return;
    }
    // A stage on its own has no earlier stages to bring the generator to where it stood, so its
    // state is put back before the set-up runs.
    randomSetState(run.start.random);
    if (!run.start.afterWin) {
        startStageAsRecorded(s);
        return;
    }
    setRecordedSettings(s);
    stageInitAfterWin();
    onMenu = false;
}

unsigned readyKeys()
{
    return flagBits(readyFlags);
}

void setReadyKeys(unsigned keys)
{
    setFlagBits(readyFlags, keys);
}

uint32_t frameChecksum(uint32_t previous)
{
    // Mixing the last sum with the FNV offset basis chains the frames, so a checkpoint answers for
    // the frames before it as well. The order and types of what follows belong to the file format:
    // change them and older recordings diverge. Floats go in by their bytes, so the smallest
    // difference in a position counts.
    uint32_t sum = previous ^ 2166136261u;
    hashBytes(&sum, lowerGrid, sizeof lowerGrid);
    hashBytes(&sum, upperGrid, sizeof upperGrid);
    hashBytes(&sum, heightGrid, sizeof heightGrid);
    hashBytes(&sum, speedGrid, sizeof speedGrid);
    const float player[] = {posX, posY, posZ, roty, queueRoty, speedY};
    hashBytes(&sum, player, sizeof player);
    hashBytes(&sum, posXenemy, sizeof posXenemy);
    hashBytes(&sum, posYenemy, sizeof posYenemy);
    hashBytes(&sum, posZenemy, sizeof posZenemy);
    hashBytes(&sum, rotYenemy, sizeof rotYenemy);
    hashBytes(&sum, enemySide, sizeof enemySide);
    hashBytes(&sum, enemyAlive, sizeof enemyAlive);
    const int clock[] = {timer, m, countDown, enemiesAlive, fellWater, countingDown};
    hashBytes(&sum, clock, sizeof clock);
    return sum;
}

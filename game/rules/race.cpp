/*
 * Chooses the run to race: the one in the file of --ghost, or else the stage's kept best.
 * raceOpenFile loads the file and, unless a replay is on, copies its first stage's settings to the
 * menu and lets raceSeed hand out its seed. raceStageBegins then settles the ghost or the time to
 * beat as a stage starts.
 */
#include "race.h"

#include <cstdio>
#include <string>

#include "ghost.h"
#include "options.h"
#include "records.h"
#include "replay_file.h"
#include "stage.h"
#include "state.h"

std::string raceRefusal;

namespace {

bool racing = false;
unsigned racedSeed = 0;

void refuse(const std::string &why)
{
    raceRefusal = why;
    fprintf(stderr, "tremorant: %.200s: %s; playing without a ghost\n", optionGhostFile, why.c_str());
}

// The menu as PLAY would start the raced stage.
void chooseRacedStage(const Replay &replay)
{
    const ReplayStage &stage = replay.stages[0];
    gameStage = stage.stage;
    gameTime = stage.time;
    gameTime1 = stage.time / 10;
    gameTime2 = stage.time % 10;
    gameSpeed = stage.speed;
    if (replay.hasIsland)
        ownStage = replay.island;
}

} // namespace

void raceOpenFile()
{
    if (!optionGhostFile)
        return;
    Replay replay;
    std::string why;
    if (!loadReplay(optionGhostFile, &replay, &why)) {
        refuse(why);
        return;
    }
    if (!ghostPrepare(replay, &why)) {
        refuse(why);
        return;
    }
    // ghostBelongsTo asks about the prepared ghost, so this check follows ghostPrepare and has to
    // clear the ghost on refusal.
    if (optionStageFile && !ghostBelongsTo(OWN_STAGE, ownStage)) {
        ghostClear();
        refuse("a run of another stage than the one of --stage");
        return;
    }
    // The ghost stays prepared, but racing stays false and raceSeed returns the seed it is given.
    if (optionReplayFile)
        return;
    chooseRacedStage(replay);
    racing = true;
    racedSeed = replay.seed;
}

unsigned raceSeed(unsigned clockSeed)
{
    return racing ? racedSeed : clockSeed;
}

// The stage's kept best as its ghost.
static void raceKeptBest(int stage)
{
    // Cleared first, so that a stage without a kept best does not inherit the previous stage's
    // ghost.
    ghostClear();
    std::string text, why;
    Replay run;
    if (keptBestRun(stage, &text, &run) && !ghostPrepare(run, &why))
        setKeptBestAside(stage, why);
}

void raceStageBegins(int stage)
{
    if (!optionGhostFile) {
        raceKeptBest(stage);
        return;
    }
    // Replaces the kept best's time; on another stage that time stands.
    if (ghostBelongsTo(stage, ownStage))
        bestRunFrames = ghostWinFrame();
}

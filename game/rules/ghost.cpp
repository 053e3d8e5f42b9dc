#include "ghost.h"

#include <vector>

#include "console.h"
#include "events.h"
#include "random.h"
#include "replay.h"
#include "snapshot.h"
#include "stage.h"
#include "state.h"

namespace {

bool prepared = false;
int ghostStageNumber = 0;
// The frame in which the ghost's run was won, as a kept best counts it.
int winFrame = 0;
StageFile ghostIsland;
// The place after the stage start, then after each frame.
std::vector<GhostPlace> places;

GhostPlace currentPlace()
{
    return GhostPlace{posX, posY, posZ, roty};
}

// The keys of frame `frame`, as a replay holds them from its keys lines.
class KeysOfRun {
public:
    explicit KeysOfRun(const ReplayStage &stage) : stage_(stage) {}
    unsigned at(int frame)
    {
        for (; next_ < stage_.keys.size() && stage_.keys[next_].frame == frame; next_++)
            keys_ = stage_.keys[next_].keys;
        return keys_;
    }

private:
    const ReplayStage &stage_;
    size_t next_ = 0;
    unsigned keys_ = 0;
};

enum RunOutcome { RUN_WON, RUN_LOST, RUN_ENDS_ELSEWHERE };

// Plays the stage from its start as a replay does, keeping the places, to
// its recorded end. The checksums are left unread: they would double the
// time, and the places and the end come from the play itself, so a run
// that wins in its recorded frame is a win of the stage in that time.
RunOutcome playRun(const Replay &replay, const ReplayStage &stage)
{
    consoleSilent = true;
    m = 0;
    if (replay.hasIsland)
        ownStage = replay.island;
    randomSeed(replay.seed);
    startFirstStageOf(replay);
    setReadyKeys(stage.ready);
    places.clear();
    places.reserve((size_t)stage.frames + 1);
    winFrame = 0;
    places.push_back(currentPlace());
    KeysOfRun keys(stage);
    for (int frame = 1; frame <= stage.frames; frame++) {
        setHeldKeys(keys.at(frame - 1));
        bool wasCounting = countingDown;
        bool wasWon = enemiesAlive == 0 && !fellWater;
        runPlayRules();
        places.push_back(currentPlace());
        if (!wasCounting && countingDown)
            winFrame = frame;
        bool ended = wasCounting && (onMenu || !countingDown);
        if (ended != (frame == stage.frames))
            return RUN_ENDS_ELSEWHERE;
        if (ended)
            return wasWon ? RUN_WON : RUN_LOST;
    }
    return RUN_ENDS_ELSEWHERE;
}

} // namespace

bool ghostPrepare(const Replay &replay, std::string *why)
{
    ghostClear();
    if (replay.stages.empty()) {
        *why = "the run holds no stage";
        return false;
    }
    const ReplayStage &stage = replay.stages[0];
    if (!stage.won) {
        *why = "the run does not win its stage";
        return false;
    }
    RulesSnapshot live;
    saveRules(&live);
    RunOutcome outcome = playRun(replay, stage);
    restoreRules(live);
    if (outcome != RUN_WON) {
        places.clear();
        *why = outcome == RUN_LOST ? "the run does not win its stage" : "the run does not end as recorded on its stage";
        return false;
    }
    prepared = true;
    ghostStageNumber = stage.stage;
    ghostIsland = replay.island;
    return true;
}

bool ghostPrepareText(const char *text, size_t size, std::string *why)
{
    Replay replay;
    if (!parseReplay(text, size, &replay, why)) {
        ghostClear();
        return false;
    }
    return ghostPrepare(replay, why);
}

void ghostClear()
{
    prepared = false;
    places.clear();
    places.shrink_to_fit();
}

bool ghostPrepared()
{
    return prepared;
}

int ghostFrames()
{
    return prepared ? (int)places.size() - 1 : 0;
}

int ghostWinFrame()
{
    return prepared ? winFrame : 0;
}

bool ghostBelongsTo(int stage, const StageFile &island)
{
    return prepared && stage == ghostStageNumber && (stage != OWN_STAGE || sameIsland(island, ghostIsland));
}

bool ghostPlaceNow(GhostPlace *place)
{
    if (onMenu || !ghostBelongsTo(gameStage, ownStage))
        return false;
    size_t frame = (size_t)eventsStageFramesBegun();
    *place = places[frame < places.size() ? frame : places.size() - 1];
    return true;
}

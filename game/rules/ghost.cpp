#include "ghost.h"

#include <cstring>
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
StageFile ghostIsland;
// The place after the stage start, then after each frame.
std::vector<GhostPlace> places;

GhostPlace currentPlace()
{
    return GhostPlace{posX, posY, posZ, roty};
}

bool sameIsland(const StageFile &a, const StageFile &b)
{
    return memcmp(a.cell, b.cell, sizeof a.cell) == 0;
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

// Plays the stage from its start as a replay does, keeping the places;
// false at the first checksum that differs or when it ends elsewhere.
bool playRun(const Replay &replay, const ReplayStage &stage)
{
    consoleSilent = true;
    m = 0;
    if (replay.hasIsland)
        ownStage = replay.island;
    randomSeed(replay.seed);
    startStageAsRecorded(stage);
    setReadyKeys(stage.ready);
    places.clear();
    places.reserve((size_t)stage.frames + 1);
    places.push_back(currentPlace());
    KeysOfRun keys(stage);
    uint32_t sum = 0;
    for (int frame = 1; frame <= stage.frames; frame++) {
        setHeldKeys(keys.at(frame - 1));
        bool wasCounting = countingDown;
        bool wasWon = enemiesAlive == 0 && !fellWater;
        runPlayRules();
        sum = frameChecksum(sum);
        places.push_back(currentPlace());
        if (frame % REPLAY_CHECK_FRAMES == 0 && stage.checks[frame / REPLAY_CHECK_FRAMES - 1] != sum)
            return false;
        bool ended = wasCounting && (onMenu || !countingDown);
        if (ended != (frame == stage.frames))
            return false;
        if (ended)
            return wasWon && sum == stage.sum;
    }
    return false;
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
    bool played = playRun(replay, stage);
    restoreRules(live);
    if (!played) {
        places.clear();
        *why = "the run does not play as recorded on its stage";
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

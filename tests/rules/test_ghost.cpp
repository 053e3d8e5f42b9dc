// The ghost: a won run played through the rules alone gives the places of
// its plum frame by frame, exactly where a live run with the same keys
// stands; preparing it at any moment of a live run leaves that run as it
// was, to the last checksum; a run that does not win, that does not end in
// its recorded frame, or that is no replay is refused with its reason and
// no ghost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "events.h"
#include "ghost.h"
#include "proof.h"
#include "random.h"
#include "replay.h"
#include "replay_file.h"
#include "reset.h"
#include "snapshot.h"
#include "stage.h"
#include "state.h"

namespace {

class Ghost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        resetToProgramStart();
        proof = proveOwnStage(dumbbellStage());
        ASSERT_NE(proof, "");
        island = ownStage;
        std::string error;
        ASSERT_TRUE(parseReplay(proof.data(), proof.size(), &run, &error)) << error;
        ASSERT_EQ(run.stages.size(), 1u);
        ASSERT_TRUE(run.stages[0].won);
    }
    void SetUp() override
    {
        resetToProgramStart();
        ownStage = island;
        ghostClear();
    }
    void TearDown() override { ghostClear(); }

    inline static StageFile island;
    inline static std::string proof;
    inline static Replay run;
};

// What one live frame leaves: its checksum, and the events posted in it.
struct LiveFrame {
    uint32_t sum;
    std::vector<int> events;
    bool operator==(const LiveFrame &o) const { return sum == o.sum && events == o.events; }
};

// Plays the proof's keys live from the menu, as the game does after PLAY;
// before frame prepareAt (-1: never) the ghost of the proof is prepared.
// Wherever the ghost is there, it must stand where the live plum stands.
std::vector<LiveFrame> playLive(const Replay &run, int prepareAt)
{
    const ReplayStage &stage = run.stages[0];
    randomSeed(run.seed);
    std::string why;
    if (prepareAt == 0) {
        EXPECT_TRUE(ghostPrepare(run, &why)) << why;
    }
    startStageAsRecorded(stage);
    setReadyKeys(stage.ready);
    std::vector<LiveFrame> frames;
    uint32_t sum = 0;
    unsigned keys = 0;
    size_t next = 0;
    GameEvent event;
    while (eventTake(&event)) {
    }
    for (int frame = 0; frame < stage.frames; frame++) {
        if (frame == prepareAt && prepareAt > 0) {
            EXPECT_TRUE(ghostPrepare(run, &why)) << why;
        }
        for (; next < stage.keys.size() && stage.keys[next].frame == frame; next++)
            keys = stage.keys[next].keys;
        setHeldKeys(keys);
        runPlayRules();
        sum = frameChecksum(sum);
        LiveFrame live{sum, {}};
        while (eventTake(&event))
            live.events.push_back(event.kind * 100000 + event.frame);
        frames.push_back(live);
        GhostPlace place;
        if (ghostPrepared() && !onMenu) {
            EXPECT_TRUE(ghostPlaceNow(&place)) << "frame " << frame;
            EXPECT_EQ(place.x, posX) << "frame " << frame;
            EXPECT_EQ(place.y, posY) << "frame " << frame;
            EXPECT_EQ(place.z, posZ) << "frame " << frame;
            EXPECT_EQ(place.heading, roty) << "frame " << frame;
        }
    }
    return frames;
}

bool sameRules(const RulesSnapshot &a, const RulesSnapshot &b)
{
    return a.bytes == b.bytes && a.random == b.random &&
           memcmp(a.events.queue, b.events.queue, sizeof a.events.queue) == 0 && a.events.first == b.events.first &&
           a.events.count == b.events.count && a.events.stageFrame == b.events.stageFrame &&
           a.events.restart == b.events.restart && memcmp(a.island.cell, b.island.cell, sizeof a.island.cell) == 0 &&
           a.consoleSilent == b.consoleSilent;
}

} // namespace

TEST_F(Ghost, PreparedAtAnyMomentTheLiveRunPlaysOnAsWithoutIt)
{
    testing::internal::CaptureStdout();
    const std::vector<LiveFrame> without = playLive(run, -1);
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_EQ(without.back().sum, run.stages[0].sum) << "the live run copies the proof";
    const int frames = run.stages[0].frames;
    for (int at : {0, 1, 97, frames / 2, frames - 3}) {
        SCOPED_TRACE("prepared before frame " + std::to_string(at));
        SetUp();
        testing::internal::CaptureStdout();
        const std::vector<LiveFrame> with = playLive(run, at);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), console) << "the ghost's run prints nothing";
        ASSERT_EQ(with.size(), without.size());
        for (size_t f = 0; f < with.size(); f++)
            ASSERT_TRUE(with[f] == without[f]) << "frame " << f;
        EXPECT_EQ(ghostFrames(), frames);
    }
}

// A live run slower than the ghost's sees it stand where its run ended.
TEST_F(Ghost, StandsWhereItsRunEndedOnceItIsOver)
{
    std::string why;
    ASSERT_TRUE(ghostPrepare(run, &why)) << why;
    randomSeed(run.seed);
    startStageAsRecorded(run.stages[0]);
    std::vector<GhostPlace> seen;
    for (int frame = 0; frame < ghostFrames() + 20 && !countingDown; frame++) {
        runPlayRules();
        GhostPlace place;
        ASSERT_TRUE(ghostPlaceNow(&place));
        seen.push_back(place);
    }
    ASSERT_EQ((int)seen.size(), ghostFrames() + 20) << "the plum standing still outlives the ghost's run";
    const GhostPlace &end = seen[ghostFrames() - 1];
    EXPECT_TRUE(seen.front().x != end.x || seen.front().z != end.z) << "the ghost walked";
    for (size_t f = ghostFrames(); f < seen.size(); f++)
        EXPECT_TRUE(seen[f].x == end.x && seen[f].z == end.z) << f;
}

TEST_F(Ghost, ShownOnlyInItsOwnStage)
{
    std::string why;
    ASSERT_TRUE(ghostPrepare(run, &why)) << why;
    GhostPlace place;
    EXPECT_FALSE(ghostPlaceNow(&place)) << "on the menu";
    startStageAsRecorded(run.stages[0]);
    EXPECT_TRUE(ghostPlaceNow(&place));
    EXPECT_TRUE(ghostBelongsTo(OWN_STAGE, island));
    StageFile other = island;
    other.cell[10][2] = '#';
    EXPECT_FALSE(ghostBelongsTo(OWN_STAGE, other)) << "another island";
    EXPECT_FALSE(ghostBelongsTo(1, island)) << "a numbered stage";
    ownStage = other;
    EXPECT_FALSE(ghostPlaceNow(&place));
    ghostClear();
    ownStage = island;
    EXPECT_FALSE(ghostPlaceNow(&place)) << "cleared";
    EXPECT_EQ(ghostFrames(), 0);
}

TEST_F(Ghost, ARunThatDoesNotWinOrPlayAsRecordedIsRefusedAndTheRulesAreLeftAlone)
{
    auto replaced = [](std::string text, const std::string &from, const std::string &to) {
        size_t at = text.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string end = proof.substr(proof.rfind("end "));
    const std::string sum = end.substr(end.size() - 9, 8);
    const std::string head = proof.substr(0, proof.find("stage 0"));
    Replay later = run;
    later.stages[0].frames += later.stages[0].frames % REPLAY_CHECK_FRAMES == REPLAY_CHECK_FRAMES - 1 ? 2 : 1;
    // The plum starts a cell further from the hole.
    std::string otherIsland = proof;
    otherIsland.replace(otherIsland.find(".P.O#"), 5, "P..O#");
    struct Case {
        const char *what;
        std::string text;
        std::string why;
    } cases[] = {
        {"a lost run", replaced(proof, " won ", " lost "), "the run does not win its stage"},
        {"ending later than it does", replayText(later), "the run does not end as recorded on its stage"},
        {"on another island", otherIsland, "the run does not end as recorded on its stage"},
        {"no stage", head, "line " + std::to_string(std::count(head.begin(), head.end(), '\n') + 1) + ": the file holds no finished stage"},
        {"cut short", proof.substr(0, proof.size() - 3), "line " + std::to_string(std::count(proof.begin(), proof.end(), '\n')) +
                                                            ": the line is cut short (no line end)"},
        {"not a replay", "tremorant-stage 1\n", "line 1: not a replay file (it must begin with 'tremorant-replay 2, 3 or 4')"},
    };
    startStageAsRecorded(run.stages[0]);
    for (int f = 0; f < 40; f++)
        runPlayRules();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        ASSERT_TRUE(ghostPrepare(run, &why));
        RulesSnapshot before, after;
        saveRules(&before);
        EXPECT_FALSE(ghostPrepareText(c.text.data(), c.text.size(), &why));
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(ghostPrepared()) << "the ghost before it is gone too";
        saveRules(&after);
        EXPECT_TRUE(sameRules(before, after));
    }
}

// The snapshot holds what a stage changes: a stage played after it and
// undone leaves every byte as it was.
TEST_F(Ghost, ASnapshotPutsBackAStagePlayedAfterIt)
{
    randomSeed(77);
    startStageAsRecorded(run.stages[0]);
    for (int f = 0; f < 30; f++)
        runPlayRules();
    RulesSnapshot before, after;
    saveRules(&before);
    setHeldKeys(KEY_UP | KEY_RUN | KEY_CRACK);
    for (int f = 0; f < 400; f++)
        runPlayRules();
    randomNext();
    eventPost(EVENT_CAUGHT, 1, 2, 3);
    consoleSilent = true;
    ownStage.cell[0][0] = '#';
    restoreRules(before);
    saveRules(&after);
    EXPECT_TRUE(sameRules(before, after));
    const uint32_t expected = randomNext();
    restoreRules(before);
    EXPECT_EQ(randomNext(), expected);
}

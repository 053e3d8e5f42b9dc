// The events the rules post for the view: which ones a play gives, where
// and in which frame.
#include <gtest/gtest.h>

#include <vector>

#include "cracker.h"
#include "events.h"
#include "frames.h"
#include "island.h"
#include "player.h"
#include "state.h"

namespace {

struct Seen {
    int kind, frame, count;
    bool operator==(const Seen &o) const { return kind == o.kind && frame == o.frame && count == o.count; }
};

std::ostream &operator<<(std::ostream &out, const Seen &s)
{
    return out << "{kind " << s.kind << ", frame " << s.frame << ", count " << s.count << "}";
}

std::vector<GameEvent> takeAll()
{
    std::vector<GameEvent> events;
    GameEvent e;
    while (eventTake(&e))
        events.push_back(e);
    return events;
}

std::vector<Seen> kindsAndFrames(const std::vector<GameEvent> &events)
{
    std::vector<Seen> seen;
    for (const GameEvent &e : events)
        seen.push_back({e.kind, e.frame, e.count});
    return seen;
}

// Runs frames until the queue has given what a whole stage posts, the
// events taken after every frame as the view takes them.
std::vector<GameEvent> playUntilMenu(int limit)
{
    std::vector<GameEvent> events;
    for (int f = 0; f < limit && !onMenu; f++) {
        runFrame();
        for (const GameEvent &e : takeAll())
            events.push_back(e);
    }
    return events;
}

} // namespace

// The player stands on the hole of row 2 facing along it and cracks at once:
// the crack cuts the quince's two cells (row 3) from the rest, they sink,
// the quince falls with them and drowns, and the ninth stage is won.
TEST(Events, ACrackASinkingADrowningAndTheLastStageWon)
{
    beginPlay({
        "~~~~~~~~",
        "~~~E.~~~",
        "~O.....~",
        "~P.....~",
        "~~~~~~~~",
    });
    gameStage = 9;
    placePlayer(2, 1);
    nextX = posX;
    nextZ = posZ;
    checkCollision();
    ASSERT_TRUE(onHole);
    roty = 180;
    // Pressed after the first frame: a key held into a stage waits for its
    // release.
    runFrame();
    holdKey(' ');
    std::vector<GameEvent> events = playUntilMenu(1000);
    ASSERT_TRUE(onMenu) << "the stage ended";
    const std::vector<Seen> expected = {
        {EVENT_CRACK, 1, 1},
        {EVENT_CRACK_RUN, 1, 1},
        {EVENT_CRACK_RUN, 1, 1},
        {EVENT_CRACK_RUN, 1, 1},
        {EVENT_CRACK_RUN, 1, 1},
        {EVENT_CRACK_RUN, 1, 1},
        {EVENT_SINK_START, 1, 2},
        {EVENT_ENEMY_FALL, 1, 1},
        {EVENT_RUMBLE, 2, 2},
        // Falling from 1.02 with 0.01 more each frame, 35 frames to depth 5;
        // the cells go 0.4 deeper at once and vanish at depth 10, in 44.
        {EVENT_ENEMY_DROWN, 36, 1},
        {EVENT_VICTORY, 37, 1},
        {EVENT_WATER, 45, 2},
        // The one-second tick went on from 37 at the win: 79 at frame 78.
        {EVENT_COUNTDOWN, 78, 2},
        {EVENT_COUNTDOWN, 157, 1},
        {EVENT_MENU_RETURN, 0, 1},
    };
    EXPECT_EQ(kindsAndFrames(events), expected);

    // The crack runs along row 2 from column 2, in order.
    for (int n = 0; n < 5; n++) {
        EXPECT_EQ(events[1 + n].index, n);
        EXPECT_FLOAT_EQ(events[1 + n].x, 8.0f);
        EXPECT_FLOAT_EQ(events[1 + n].z, 4.0f * (2 + n));
    }
    // The sinking region's middle: row 3, between columns 3 and 4.
    EXPECT_FLOAT_EQ(events[6].x, 12.0f);
    EXPECT_FLOAT_EQ(events[6].z, 14.0f);
    EXPECT_FLOAT_EQ(events[0].x, posX) << "the crack where the player stands";
}

// Two ways to lose, each heard once, in the frame the rules see it; the
// stage lost, GAME OVER follows in the next frame. Walking, a foot comes
// down at every low point of the head bob, 22 frames apart.
TEST(Events, ALossByTheSeaOrByAQuince)
{
    const struct {
        const char *name;
        Island island;
        int lossKind;
    } cases[] = {
        // The quince is walled in by obstacles.
        {"walking into the sea", {"~~~~~~~~~~", "~~P..#E#~", "~~~~~~~~~~"}, EVENT_PLAYER_FALL},
        {"walking into a quince", {"~~~~~~~~~~~~", "~~P.......E~", "~~~~~~~~~~~~"}, EVENT_CAUGHT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        beginPlay(c.island);
        // Facing the water at column 1, or the quince at the row's end.
        roty = c.lossKind == EVENT_PLAYER_FALL ? 0 : 180;
        holdKey('w');
        int lostAt = -1;
        std::vector<GameEvent> events;
        for (int f = 0; f < 2000 && !onMenu && lostAt < 0; f++) {
            runFrame();
            if (fellWater)
                lostAt = f;
            for (const GameEvent &e : takeAll())
                events.push_back(e);
        }
        ASSERT_GE(lostAt, 0) << "the stage is lost";
        releaseKey('w');
        runFrame();
        for (const GameEvent &e : takeAll())
            events.push_back(e);
        std::vector<Seen> expected;
        for (int step = 21; step <= lostAt; step += 22)
            expected.push_back({EVENT_STEP, step, 1});
        expected.push_back({c.lossKind, lostAt, 1});
        expected.push_back({EVENT_GAME_OVER, lostAt + 1, 1});
        std::vector<Seen> seen = kindsAndFrames(events);
        // A quince walking on its own does not count here.
        EXPECT_EQ(seen, expected);
    }
}

TEST(Events, TheQueueKeepsTheNewestWhenItOverflows)
{
    eventsClear();
    for (int n = 0; n < EVENT_QUEUE_SIZE + 10; n++)
        eventPost(EVENT_STEP, 0, 0, 0, n);
    std::vector<GameEvent> events = takeAll();
    ASSERT_EQ(events.size(), size_t(EVENT_QUEUE_SIZE));
    EXPECT_EQ(events.front().count, 10);
    EXPECT_EQ(events.back().count, EVENT_QUEUE_SIZE + 9);
    GameEvent e;
    EXPECT_FALSE(eventTake(&e));
}

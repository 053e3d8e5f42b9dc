/*
 * Keeps the events of play in a ring of EVENT_QUEUE_SIZE slots: first is the oldest and (first +
 * count), wrapped, is the next to fill. The two placing helpers go through eventPost, which stamps
 * the frame, and eventTake empties the ring from its old end. A stage start sets only a mark; the
 * next eventsFrameBegins acts on it.
 */
#include "events.h"

#include <cstring>

#include "state.h"

static GameEvent queue[EVENT_QUEUE_SIZE];
static int first = 0; // the oldest event
static int count = 0;
static int stageFrame = 0;
static bool restart = false;

void eventPost(int kind, float x, float y, float z, int eventCount, int index)
{
    if (count == EVENT_QUEUE_SIZE) {
        // With first at 63 the next oldest is slot 0; count drops to 63, so the new event lands in
        // slot 63, the one just given up.
        first = (first + 1) % EVENT_QUEUE_SIZE;
        count--;
    }
    queue[(first + count) % EVENT_QUEUE_SIZE] = GameEvent{kind, onMenu ? 0 : stageFrame, x, y, z, eventCount, index};
    count++;
}

void eventPostAtCell(int kind, int row, int column, int eventCount, int index)
{
    eventPost(kind, grassExtension * row, 0.0f, grassExtension * column, eventCount, index);
}

void eventPostAtPlayer(int kind, int eventCount)
{
    eventPost(kind, posX, posY, posZ, eventCount);
}

bool eventTake(GameEvent *event)
{
    if (count == 0)
        return false;
    *event = queue[first];
    first = (first + 1) % EVENT_QUEUE_SIZE;
    count--;
    return true;
}

void eventsClear()
{
    first = 0;
    count = 0;
}

void eventsStageBegins()
{
    restart = true;
}

void eventsFrameBegins()
{
    stageFrame = restart ? 0 : stageFrame + 1;
    restart = false;
}

int eventsStageFramesBegun()
{
    return restart ? 0 : stageFrame + 1;
}

EventsState eventsSave()
{
    EventsState saved;
    memcpy(saved.queue, queue, sizeof queue);
    saved.first = first;
    saved.count = count;
    saved.stageFrame = stageFrame;
    saved.restart = restart;
    return saved;
}

void eventsRestore(const EventsState &saved)
{
    memcpy(queue, saved.queue, sizeof queue);
    first = saved.first;
    count = saved.count;
    stageFrame = saved.stageFrame;
    restart = saved.restart;
}

// What happened in play, for whoever presents it (the sound above all): the
// rules post an event where a thing happens and go on; the view takes the
// events once a frame. Nothing here feeds back into the rules, so a replay
// plays the same whether or not anybody listens.
#ifndef TREMORANT_EVENTS_H
#define TREMORANT_EVENTS_H

enum GameEventKind {
    EVENT_MENU_MOVE,    // the menu's highlight moved
    EVENT_MENU_SET,     // a menu setting changed
    EVENT_STAGE_START,  // PLAY, or the next stage after a won one
    EVENT_STEP,         // a walking step, at the low point of the head bob
    EVENT_RUN_STEP,     // the same while running
    EVENT_TURN,         // a quarter turn asked for
    EVENT_CAMERA,       // the next camera
    EVENT_ZOOM,         // the camera's arm passed a whole unit, nearer or farther
    EVENT_CRACK,        // the crack weapon fired
    EVENT_CRACK_RUN,    // the crack reached one more cell (index: its place in the run, from 0)
    EVENT_SINK_START,   // a region starts to sink (count: its cells; place: its middle)
    EVENT_RUMBLE,       // marked cells begin to go down (count: how many; place: their middle)
    EVENT_WATER,        // cells turned to sea this frame (count: how many; place: their middle)
    EVENT_ENEMY_FALL,   // an enemy lost its footing
    EVENT_ENEMY_DROWN,  // an enemy went under for good
    EVENT_PLAYER_FALL,  // the player walked into the sea or onto sinking ground
    EVENT_CAUGHT,       // a quince touched the player
    EVENT_TIMER_LOW,    // one of the stage timer's last seconds (count: seconds left)
    EVENT_STAGE_CLEAR,  // the stage is won and a stage follows
    EVENT_GAME_OVER,    // the stage is lost
    EVENT_VICTORY,      // the ninth stage is won
    EVENT_COUNTDOWN,    // a second of the end-of-stage countdown (count: seconds left)
    EVENT_MENU_RETURN,  // back on the menu after a stage
    EVENT_KINDS
};

// Where: the ground plane's x and z (a cell's middle is grassExtension times
// its row and column) and the height y. frame: the play frame of the stage
// in which it happened, from 0, as a replay counts frames; 0 on the menu.
struct GameEvent {
    int kind;
    int frame;
    float x, y, z;
    int count;
    int index;
};

// The queue keeps the newest EVENT_QUEUE_SIZE events: a listener that falls
// behind loses the oldest.
enum { EVENT_QUEUE_SIZE = 64 };

void eventPost(int kind, float x, float y, float z, int count = 1, int index = 0);
// The same at the middle of cell [row][column], on the ground.
void eventPostAtCell(int kind, int row, int column, int count = 1, int index = 0);
// The same where the player stands.
void eventPostAtPlayer(int kind, int count = 1);
// Takes the oldest event into *event; false when there is none.
bool eventTake(GameEvent *event);
void eventsClear();

// The frame counter that stamps the events. A stage start makes the next
// play frame frame 0 (events of the rest of the frame in which it happens
// keep the frame they are in); every play frame begins with
// eventsFrameBegins.
void eventsStageBegins();
void eventsFrameBegins();
// Play frames of the stage begun so far, this one included: 0 from a stage
// start until the next play frame begins.
int eventsStageFramesBegun();

// The queue and the frame counter whole, to be put back as they were.
struct EventsState {
    GameEvent queue[EVENT_QUEUE_SIZE];
    int first, count, stageFrame;
    bool restart;
};
EventsState eventsSave();
void eventsRestore(const EventsState &saved);

#endif

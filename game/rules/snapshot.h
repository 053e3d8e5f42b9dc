// The rules' whole state, kept aside and put back: a run played through the
// rules in the middle of another (the ghost's, ghost.h) leaves the live one
// exactly as it found it, down to the random generator and the events not
// yet taken.
#ifndef TREMORANT_SNAPSHOT_H
#define TREMORANT_SNAPSHOT_H

#include <vector>

#include "events.h"
#include "random.h"
#include "stagefile.h"

// Every variable of state.h and the key holders as bytes, the generator,
// the event queue, the player's own island and whether the console is
// silent. The stage maps' buffers are not state: every stage start reads
// its maps afresh.
struct RulesSnapshot {
    std::vector<unsigned char> bytes;
    uint64_t random;
    EventsState events;
    StageFile island;
    bool consoleSilent = false;
};

void saveRules(RulesSnapshot *snapshot);
void restoreRules(const RulesSnapshot &snapshot);

#endif

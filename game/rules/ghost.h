// A ghost to race: the plum of a run won before, shown where it stood in
// each frame of the same stage. Its places come from playing the run
// through the rules alone, as a replay plays; the live run's state is put
// back as it was (snapshot.h), so a run plays the same with a ghost or
// without. The view draws it.
#ifndef TREMORANT_GHOST_H
#define TREMORANT_GHOST_H

#include <cstddef>
#include <string>

#include "replay_file.h"

// What drawing the plum needs.
struct GhostPlace {
    float x, y, z, heading;
};

// Makes the first stage of the replay the ghost: played through the rules,
// it must end in its recorded frame, won. Returns false,
// with the reason in *why and no ghost, when it does not. A run that held
// its own island is that island's ghost, any other a numbered stage's.
// Never records, prints or sounds anything, and leaves the rules' state as
// it found it: it may be called in the middle of a stage.
bool ghostPrepare(const Replay &replay, std::string *why);
// The same from a replay's text; *why also says what is wrong with a text
// that is no replay.
bool ghostPrepareText(const char *text, size_t size, std::string *why);
void ghostClear();

// Whether a ghost is prepared, and the frames of its run (0 with none).
bool ghostPrepared();
int ghostFrames();
// The frame in which its run was won: the time to beat (0 with none).
int ghostWinFrame();
// Whether the ghost belongs to the stage `stage` (1..9, or OWN_STAGE on
// the island `island`).
bool ghostBelongsTo(int stage, const StageFile &island);

// Where the ghost stands in the frame under way: false on the menu, with
// no ghost, or in a stage that is not the ghost's. Once its run has ended
// it stays where the run ended.
bool ghostPlaceNow(GhostPlace *place);

#endif

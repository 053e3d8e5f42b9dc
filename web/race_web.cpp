// What the page's races need from the game (page/race.js): the run of the
// race its link asked for, once the game has read it, and the last stage
// won in play, to share. The script calls these between frames; every text
// it gets here it shows as text, never as markup.
#include <emscripten.h>

#include "ghost.h"
#include "race.h"
#include "records.h"

namespace {

std::string timeToBeat;

}

extern "C" {

// Why the linked run was refused, empty when it was not.
EMSCRIPTEN_KEEPALIVE const char *pageRaceRefusal()
{
    return raceRefusal.c_str();
}

// The ghost's time as the heads-up shows it ("3.95"), empty with no ghost:
// the game has played its run through the rules, to its win.
EMSCRIPTEN_KEEPALIVE const char *pageGhostTimeToBeat()
{
    timeToBeat = ghostPrepared() ? recordTimeText(ghostWinFrame()) : "";
    return timeToBeat.c_str();
}

// How many stages were won in play so far, and the last one: its stage
// (1..9, 0 for the player's own) and its run as a replay of that stage.
EMSCRIPTEN_KEEPALIVE int pageWonRuns()
{
    return wonRunCount;
}

EMSCRIPTEN_KEEPALIVE int pageWonRunStage()
{
    return wonRunStage;
}

EMSCRIPTEN_KEEPALIVE const char *pageWonRunText()
{
    return wonRunText.c_str();
}
}

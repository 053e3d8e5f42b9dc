/*
 * Supplies a stage text and runs the autoplayer on it to obtain a winning replay. proveOwnStage()
 * parses into the shared ownStage, which stays set after the call.
 */
#include "proof.h"

#include "console.h"
#include "prove.h"
#include "stage.h"
#include "state.h"

std::string dumbbellStage()
{
    const char *const middle[] = {
        "~~........~~~.....~~", "~~........~~~..E..~~", "~~.......P.O#.....~~",
        "~~................~~", "~~........~~~.....~~", "~~........~~~~~~~~~~",
    };
    std::string text = "tremorant-stage 1\n";
    // Five rows of water, the six drawn ones, then nine more of water fill the 20 rows.
    for (int t = 0; t < GRID_SIZE; t++)
        text += (t >= 5 && t < 11 ? std::string(middle[t - 5]) : std::string(GRID_SIZE, '~')) + "\n";
    return text;
}

std::string proveOwnStage(const std::string &stage)
{
    StageFault fault;
    if (!parseStageFile(stage.data(), stage.size(), &ownStage, &fault))
        return "";
    std::string proof;
    int frames = 0;
    // Saved and put back, so a caller that was already silent stays so.
    const bool silent = consoleSilent;
    consoleSilent = true;
    unsigned seed = proveStage(OWN_STAGE, &proof, &frames);
    consoleSilent = silent;
    // A seed of 0 means that none won.
    return seed ? proof : "";
}

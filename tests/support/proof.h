// A player's own stage that the autoplayer wins with its first seeds, and
// its proof: a won run to race, made by the rules alone.
#ifndef TEST_PROOF_H
#define TEST_PROOF_H

#include <string>

// One quince on the smaller end of a dumbbell, the hole on the bridge.
std::string dumbbellStage();

// Makes the stage text ownStage and returns the autoplayer's winning run of
// it (a version 3 replay), found silently; empty when the text is no stage
// or no seed wins it.
std::string proveOwnStage(const std::string &stage);

#endif

// Runs of stage 1 recorded by the rules alone, without a window, for the
// tests of the game's pace: they last a known number of frames.
#ifndef TEST_PACED_RUN_H
#define TEST_PACED_RUN_H

#include <string>

// The replay of stage 1, read from the stage maps in the working folder,
// at the menu's speed and stage time: the player stands still for still
// frames, or all along when still is negative, then runs straight ahead
// until the stage is decided; the countdown follows with no key held.
// Empty when the stage is not decided within the stage time and its
// countdown.
std::string recordPacedRun(int speed, int time, int still);

// The frames the one stage of a replay text lasts; 0 when there is none.
int pacedRunFrames(const std::string &replay);

#endif

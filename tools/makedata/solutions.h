// Winning replays of the stages, played by the autoplayer with the real
// rules and recorded as the game records a run: proof that each stage can
// be won, which the game itself can play back.
#ifndef MAKEDATA_SOLUTIONS_H
#define MAKEDATA_SOLUTIONS_H

#include <string>

// Plays stages 1..count from the stage maps in dir, at time 60 and speed 3,
// trying the seeds 1, 2, ... of the random generator until one is won, and
// writes "solutionN.replay" into dir for each. Works in dir meanwhile.
// Returns false with a message when a stage is not won with any seed tried
// or a file cannot be written.
bool writeSolutions(const std::string &dir, int count, std::string &error);

#endif

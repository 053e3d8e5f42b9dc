// Stage lifecycle: the stage start, the game-state half of each play frame,
// the stage timer and the end-of-stage countdown.
#ifndef TREMORANT_STAGE_H
#define TREMORANT_STAGE_H

#include <cstdint>

#include "stagefile.h"

// gameStage while the player's own stage is played (--stage, --prove, or a
// replay that holds its island): the island is ownStage, not a stage's maps.
// Won or lost, it returns to the menu, where PLAY tries it again.
#define OWN_STAGE 0
extern StageFile ownStage;

// Reads the stage file of --stage into ownStage and makes it the stage
// that PLAY starts. Prints one line on the error stream and returns false
// when the file cannot be read or is no playable stage.
bool openOwnStage(const char *path);

// Play frames in one second of the stage timer and of the countdown.
#define FRAMES_PER_SECOND 79

// Starts the stage numbered gameStage. Called by the menu's PLAY and by
// gameEnded after a won stage.
void stageInit();
// How the stage under way began, for a record of it on its own: the random
// generator's state as stageInit ran, and whether the stage followed a won
// one, whose last frame ran the rest of its rules on the new stage.
extern uint64_t stageStartRandom;
extern bool stageFollowedWin;
// Starts gameStage as it starts after a won stage: stageInit within the
// winning frame, then what that frame's rules do after it. Called to play
// such a stage again on its own.
void stageInitAfterWin();
// Writes the stage-start value of every per-stage variable.
void cleanTheHouse();
// The game-state update of one play frame, called by the frame while not on the menu.
void updateState();
// The rules of one play frame without its picture: updateState, the
// enemies' frame, and the queued turn, which the play camera carries out
// where the frame is drawn.
void runPlayRules();
// One frame of the stage timer.
void updateTimer();
// One frame of the end-of-stage countdown.
void gameEnded();

#endif

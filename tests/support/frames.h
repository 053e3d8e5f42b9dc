// The headless frame driver: plays the game frame by frame without a window,
// as the display callback does minus the drawing, with keys held and released
// between frames as the toolkit would deliver them. Test support only.
#ifndef TEST_FRAMES_H
#define TEST_FRAMES_H

#include <functional>

#include "island.h"

// One frame: menu input on the menu; in play the game-state update, the
// enemies' update and the queued turn that the play camera carries out.
void runFrame();
// Runs n frames.
void runFrames(int n);
// Runs frames until done() holds after a frame; returns the number of frames
// run, or -1 when done() still fails after limit frames.
int runFramesUntil(const std::function<bool()> &done, int limit);

// Starts play on the island from the program-start state: no key held and
// none seen before (every key flag and companion false), the one-second tick
// at 0, stage 1, off the menu.
void beginPlay(const Island &island);

// Starts play on stage n from its stage-map files in the working directory,
// from the program-start state, as PLAY on the menu does.
void beginStage(int n);

// Holds or releases a character key through the keyboard callbacks
// ('w', 's', 'a', 'd', 'r', ' ', 'v', 'z', 'x'; never Esc, whose release ends the program).
void holdKey(unsigned char key);
void releaseKey(unsigned char key);
// Holds the key for n frames, then releases it.
void holdKeyFor(unsigned char key, int n);

// Puts the player on the centre of cell [row][column].
void placePlayer(int row, int column);

#endif

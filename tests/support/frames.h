// Headless frames: what the display callback does in one frame, without drawing.
#ifndef TEST_FRAMES_H
#define TEST_FRAMES_H

// One frame: menu input on the menu; in play the game-state update, the
// enemies' update and the queued turn that the play camera carries out.
void runFrame();
// Runs n frames.
void runFrames(int n);

#endif

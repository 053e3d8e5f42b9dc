// A player for the tests that sees only what a person at the screen sees
// (the island's cells, where the plum and the quinces stand, which way the
// plum faces) and acts only through the game's keys, one frame at a time.
#ifndef TEST_AUTOPLAYER_H
#define TEST_AUTOPLAYER_H

// Plays the stage now running until it is decided or `limit` frames have
// passed; returns true when it was won.
bool autoplay(int limit);

#endif

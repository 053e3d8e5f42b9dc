// A player that sees only what a person at the screen sees
// (the island's cells, where the plum and the quinces stand, which way the
// plum faces) and acts only through the game's keys, one frame at a time.
#ifndef TREMORANT_AUTOPLAYER_H
#define TREMORANT_AUTOPLAYER_H

// What the player plays with: holding and letting go of the game's keys
// ('w', 'r', 'a', 'd', ' '), and one frame of the game.
struct Controls {
    void (*hold)(unsigned char key);
    void (*release)(unsigned char key);
    void (*frame)();
};

// Plays the stage now running until it is decided or `limit` frames have
// passed; returns true when it was won.
bool autoplay(int limit, const Controls &controls);

#endif

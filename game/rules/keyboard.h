// Keyboard callbacks and the two kinds of key edge detection. The callbacks
// only set and clear one flag per key; the frame reads the flags.
#ifndef TREMORANT_KEYBOARD_H
#define TREMORANT_KEYBOARD_H

// Character key pressed / released (toolkit callbacks; x, y ignored).
void onKeyDown(unsigned char key, int x, int y);
void onKeyUp(unsigned char key, int x, int y);
// Special key pressed / released: the arrow keys.
void specialInputDown(int key, int x, int y);
void specialInputUp(int key, int x, int y);

// The menu's edge detection, run first in every menu frame: afterwards a
// key flag is true only in the first menu frame that finds the key pressed.
void keyFlags();

// The one-shot pattern of play: returns true when the action of a held key
// is due (the key has been seen released since its last action) and keeps
// the companion flag up to date. Called once per play frame per key.
bool keyOneShot(bool pressed, bool *flag);

#endif

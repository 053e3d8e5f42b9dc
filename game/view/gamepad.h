// Gamepads: on the desktop through SDL's game controller layer, which gives
// every common pad one layout (gamepad.cpp); in a web page through the
// browser's Gamepad API, whose standard mapping has the same layout
// (web/gamepad_web.cpp). Each pad holds key flags as the keyboard does
// (holds.h, pad_layout.h), so the rules and their edge detection apply
// unchanged:
//   D-pad and left stick  the arrows       X (west)   r, run
//   A (south)             space and Enter  Y (north)  v
//   left/right shoulder   z / x            Start      Enter
// Nothing on a pad quits the game.
#ifndef TREMORANT_GAMEPAD_H
#define TREMORANT_GAMEPAD_H

// How far a stick must be pushed (of 32767) for its direction to count, and
// how far back it must come before the direction lets go: a stick resting
// near either edge does not flicker.
enum { STICK_PRESS = 16000, STICK_RELEASE = 10000 };

// Turns the pads on; pads plugged in are opened by the next poll. On the
// desktop it starts SDL's game controller layer, without video, with the
// mappings of SDL_GAMECONTROLLERCONFIG (SDL reads it), of
// gamecontrollerdb.txt in the working directory and then of the player's
// own one in $XDG_CONFIG_HOME/tremorant/ (~/.config/tremorant/ by
// default), each when there is one, its damaged lines reported on the
// error stream and skipped; a later mapping of the same pad wins. Without
// joystick support the pads stay off, silently.
void gamepadOpen();

// Once per frame, first thing: opens pads plugged in, lets go of every flag
// held by a pad unplugged, and sets and clears the flags of every open pad
// from its buttons and stick. Does nothing while the pads are off.
void gamepadPoll();

// Lets go of every pad's flags, closes the pads and stops the controller layer.
void gamepadClose();

// The open pads.
int gamepadCount();

#endif

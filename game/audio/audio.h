// The game's sound: the clips of what happens in play, placed where it
// happens and heard from the active camera, and the two music loops. The
// only part of the game that knows the audio library. Without a device the
// game plays silently; nothing here can stop or slow it.
#ifndef TREMORANT_AUDIO_H
#define TREMORANT_AUDIO_H

// Opens the default device and loads the clips from the data folder (the
// working directory), as the options say (--mute, --volume, --music; a
// replay under --fast stays silent unless a volume is given). Without a
// device, one line on the error stream. Closes the device at exit, so that
// a device writing a file finishes it. Called once by main, after the
// window opens.
void audioStart();

// Plays what the rules posted since the last call and moves the music
// toward the menu's or the play's theme. Called once per frame.
void audioFrame();

// Puts the listener at the eye of a camera whose view is the column-major
// modelview matrix view (a camera's matrix before any model transform).
void audioListenFrom(const float view[16]);

// Silences all sound, or gives it back (the m key).
void audioToggleMute();

#endif

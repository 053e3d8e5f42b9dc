// The program's own command-line options. They all start with "--"; whatever
// else is on the command line (the toolkit's -display, -geometry ...) is
// left in place for the toolkit.
#ifndef TREMORANT_OPTIONS_H
#define TREMORANT_OPTIONS_H

// What the options asked for; false and null when absent.
extern bool optionFullscreen;
extern const char *optionRecordFile;
extern const char *optionReplayFile;
// --replay's FILE as the command line gave it, before anchorOptionFiles.
extern const char *optionReplayName;
// --stage FILE: the player's own stage, which PLAY starts; --prove FILE:
// the stage file whose win the autoplayer looks for (no window opens).
extern const char *optionStageFile;
extern const char *optionProveFile;
// --ghost FILE: a won run to race, whose plum is shown as a ghost.
extern const char *optionGhostFile;
extern bool optionFast;
extern bool optionMute;
// --user-dir DIR: where the player's files are kept, in place of the
// system's folder; --no-save: nothing is kept in this run.
extern const char *optionUserDir;
extern bool optionNoSave;
// Percentages from 0 to 100, or -1 when not given.
extern int optionVolume;
extern int optionMusic;

// parseOptions's result when the game should start.
enum { OPTIONS_PLAY = -1 };

// Sets the option globals from argv and removes the program's own options
// from it, so that *argc and argv hold the program name and the toolkit's
// options. --help and --version print to standard output; a bad option gets
// one line on the error stream. Returns OPTIONS_PLAY, or the exit status when
// the program should end at once (0 after --help or --version, 2 after a bad
// option). Called by main before the toolkit sees the command line.
int parseOptions(int *argc, char **argv);

// Makes the FILE arguments absolute, so that they name the same files after
// the program has changed its working directory. Called by main between
// parseOptions and the change.
void anchorOptionFiles();

// A window's size and the position of its top-left corner on the screen.
struct WindowPlace {
    int width, height, x, y;
};

// The window's place once the toolkit's options in argv (the program name
// first) are applied to place: the last -geometry's width and height, and
// its offsets, a negative one counted from the screen's right or bottom
// edge. A -geometry the toolkit would not take whole changes nothing; a
// size must hold both numbers, each from 1 to 32767.
WindowPlace placeByGeometry(int argc, char *const *argv, WindowPlace place, int screenWidth, int screenHeight);

#endif

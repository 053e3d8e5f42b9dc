// The small layer under everything that the operating system provides:
// a monotonic clock and waits on it, a modal message box, the size of an
// open file, the console's line ends, a quiet error stream, the program's own path,
// the console and its start-up failures where a program may start without
// one, the player's own folder and files written whole. Only here does code
// differ between systems.
#ifndef TREMORANT_PLATFORM_H
#define TREMORANT_PLATFORM_H

#include <cstdio>
#include <string>

// Milliseconds, with their fractions, on a clock that only goes forward
// whatever the calendar's clock does, from a starting point of its own.
double platformClock();

// Sleeps until platformClock() reads at least when; returns at once when it
// already does. The wait is as precise as the system allows (Windows is
// asked for its 1 ms timer at the first wait, for the program's life).
void platformSleepUntil(double when);

// Shows a modal box with text, title and one OK button, without an owner
// window, and waits until the user closes it. Title and text also go to the
// error stream; on Linux without a display only there.
void platformMessageBox(const char *text, const char *title);

// Replaces what platformMessageBox does (tests, fuzzing: nothing may block).
// A null handler restores the real box. Returns the handler it replaces.
typedef void (*MessageBoxHandler)(const char *text, const char *title);
MessageBoxHandler platformSetMessageBoxHandler(MessageBoxHandler handler);

// The absolute path of the running program's executable file, links
// resolved; empty when the system does not tell.
std::string platformExecutablePath();

// The size in bytes of the regular file open in file; -1 when it is not a
// regular file or the system cannot tell.
long long platformFileSize(FILE *file);

// Sends what is written to the error stream's descriptor to nowhere, for
// a library that talks there on its own; returns what restores it, or -1
// when the stream stays as it was.
int platformSilenceErrorStream();
void platformRestoreErrorStream(int saved);

// Makes standard output and error write "\n" as it is, where the system
// would otherwise turn it into "\r\n".
void platformUntranslatedConsole();

// Gives standard output and error a console where the system starts the
// program without one (Windows, for a program with windows of its own):
// a stream already open on a file, a pipe or a console is kept, a missing
// one goes to the console of the program that started this one, and to
// nowhere when there is none. Called first of all.
void platformAttachConsole();

// Ends the start-up, the steps before the window opens. Where the error
// stream had nowhere to go, it was held until now: when status is not 0,
// the start-up failed, and what it wrote there is shown in a message box
// titled "TREMORANT II", for a player who started the program without a
// console to see why it ends. The error stream goes nowhere from then on.
// Returns status, for main to end with.
int platformEndStartup(int status);

// Where the game keeps what it learns about its player: the folder named
// for the game under $XDG_DATA_HOME (~/.local/share when that is unset or
// not absolute) on Linux, under %APPDATA% on Windows. Empty when the system
// names no such place (no home at all).
std::string platformUserFolder();

// Replaces the file at path with text, whole or not at all: the text goes
// to a temporary file beside it, is flushed to the disk, and the temporary
// file is renamed over path, so that a crash or a kill at any moment leaves
// either the old file or the new one. False, with what went wrong in
// *error, when it cannot (the old file, if any, is then left as it was).
bool platformWriteWhole(const std::string &path, const std::string &text, std::string *error);

// Whether the standard error stream's line ends need a line break of their
// own before a line that follows a console line left open: a terminal shows
// both streams in one place; a browser's log takes each stream a whole line
// at a time, and there the break would show as an empty line.
bool platformErrorLineBreaksOpenLine();

#endif

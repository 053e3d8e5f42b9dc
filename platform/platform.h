// The small layer under everything that the operating system provides:
// a millisecond sleep, a modal message box and the program's own path.
#ifndef TREMORANT_PLATFORM_H
#define TREMORANT_PLATFORM_H

#include <string>

// Sleeps for the given number of milliseconds; 0 or less returns at once.
void platformSleep(int milliseconds);

// Shows a modal box with text, title and one OK button, without an owner
// window, and waits until the user closes it. Title and text also go to the
// error stream; without a display only there.
void platformMessageBox(const char *text, const char *title);

// Replaces what platformMessageBox does (tests, fuzzing: nothing may block).
// A null handler restores the real box. Returns the handler it replaces.
typedef void (*MessageBoxHandler)(const char *text, const char *title);
MessageBoxHandler platformSetMessageBoxHandler(MessageBoxHandler handler);

// The absolute path of the running program's executable file, links
// resolved; empty when the system does not tell.
std::string platformExecutablePath();

#endif

// The small layer under everything that the operating system provides:
// a millisecond sleep and a modal message box.
#ifndef TREMORANT_PLATFORM_H
#define TREMORANT_PLATFORM_H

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

#endif

// Console output of the game. Every write is flushed at once: progress lines
// end without a line break, so even line buffering would hold them back.
#ifndef TREMORANT_CONSOLE_H
#define TREMORANT_CONSOLE_H

// While true, nothing is written: the autoplayer's search plays stage after
// stage, and says what it found in a line of its own.
extern bool consoleSilent;

// Writes text to standard output and flushes it.
void consoleWrite(const char *text);

// Prints a progress line: two line breaks, the label padded with dots to
// 31 characters, then "OK", with no line break after it.
void consoleProgress(const char *label);

#endif

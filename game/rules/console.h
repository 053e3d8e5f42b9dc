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

// Whether the console's last line was left open: something was written
// and the last byte was not a line break.
bool consoleLineOpen();

// Writes one line (text without its line break) to the error stream so
// that it begins a line of its own where the console's last line was left
// open: a terminal shows both streams on one screen, and the line would
// otherwise follow that line's last character. The console's own bytes
// stay as they are. The page's log keeps each stream's lines apart, so
// there no line break is added.
void consoleErrorLine(const char *text);

#endif

// What each system does its own way; one source file per system defines it.
#ifndef TREMORANT_PLATFORM_SYSTEM_H
#define TREMORANT_PLATFORM_SYSTEM_H

// Shows the system's modal error box and waits until it is closed; where
// the system may have no display, only when it has one.
void systemMessageBox(const char *text, const char *title);

#endif

// What each system does its own way; one source file per system defines it.
#ifndef TREMORANT_PLATFORM_SYSTEM_H
#define TREMORANT_PLATFORM_SYSTEM_H

#include <string>

// Shows the system's modal error box and waits until it is closed; where
// the system may have no display, only when it has one.
void systemMessageBox(const char *text, const char *title);

// platformWriteWhole as every POSIX system does it; each system's folder
// file (the desktop's, the page's) writes through it.
bool systemWriteWhole(const std::string &path, const std::string &text, std::string *error);

#endif

// What the desktop needs to know of the game's window: which program and
// launcher it belongs to, and its icon. One file per system.
#ifndef TREMORANT_DESKTOP_H
#define TREMORANT_DESKTOP_H

// Tells the desktop about the current window. Called by main once the
// window exists and its GL context is current.
void desktopIdentifyWindow();

#endif

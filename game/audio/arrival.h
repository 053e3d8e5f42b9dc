// Whether a theme's file, missing from the data folder now, may still come:
// a page loads its music after the menu's first picture, and the theme that
// is due starts once its file is there. On the desktop every file is there
// from the start or not at all.
#ifndef TREMORANT_ARRIVAL_H
#define TREMORANT_ARRIVAL_H

// True while files of the data folder are still on their way.
bool themesArriving();

#endif

// The start menu: title, subtitle and the entries PLAY, GAME STAGE,
// GAME TIME, GAME SPEED and EXIT.
#ifndef TREMORANT_MENU_H
#define TREMORANT_MENU_H

// Menu entries, the indices of their weights in menuCurrent.
enum { MENU_PLAY, MENU_STAGE, MENU_TIME, MENU_SPEED, MENU_EXIT, MENU_ENTRIES };

// One menu frame of input, called by the frame while onMenu is true.
void updateMenu();
// Draws one menu frame (menu_draw.cpp), after updateMenu.
void renderMenu();
// Draws the seven lines of text; called by renderMenu.
void renderMenuText();

#endif

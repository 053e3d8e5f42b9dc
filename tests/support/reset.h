// Puts the game's shared state back to its program-start values, so that
// each test starts like a freshly started game on the menu.
#ifndef TEST_RESET_H
#define TEST_RESET_H

void resetToProgramStart();

#endif

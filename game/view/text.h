// Bitmap text drawn over the picture, shared by the menu and the heads-up text.
#ifndef TREMORANT_TEXT_H
#define TREMORANT_TEXT_H

// Pushes a pixel-exact orthographic projection, (0, 0) at the lower-left
// corner, and an identity modelview. The modelview is selected afterwards.
void beginTextOverlay();
// Pops both matrices pushed by beginTextOverlay; the projection is selected afterwards.
void endTextOverlay();
// Sets the raster position, then draws count characters in 24-point Times Roman.
void drawTextAt(int x, int y, const char *chars, int count);
// Draws one character, or one digit 0..9 as "0" plus its value, where the last one ended.
void drawCharacter(char c);
void drawDigit(int value);

#endif

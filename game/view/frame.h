// The program's skeleton: start-up, the console banner, one frame of the
// game per display callback, and the reshape callback.
#ifndef TREMORANT_FRAME_H
#define TREMORANT_FRAME_H

// Start-up, run once before the toolkit's main loop.
void mainInit();
// Prints the framed console banner.
void printWelcome();
// The display callback: one call is one frame, menu or play.
void mainRender();
// The reshape callback: the new width and height of the drawing area.
void onWindowReshape(int x, int y);
// Viewport with lower-left corner (left, bottom) and size (right - left) x (top - bottom).
void setViewport(int left, int right, int bottom, int top);

#endif

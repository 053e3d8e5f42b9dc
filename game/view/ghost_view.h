// The ghost (ghost.h) in the main view: the plum of the raced run, pale and
// half transparent, drawn after everything opaque so that the island shows
// through it; it casts nothing and hides nothing.
#ifndef TREMORANT_GHOST_VIEW_H
#define TREMORANT_GHOST_VIEW_H

// Draws the ghost where it stands in this frame, when there is one and it
// is shown. Called after the world, under the play camera.
void renderGhost();
// g: shows and hides the ghost. The view's alone: the rules never see it.
void toggleGhostShown();

#endif

// Composition of a play frame: the main view with its heads-up text, and the
// minimap. The frame sets viewport and scissor box before each.
#ifndef TREMORANT_SCENE_H
#define TREMORANT_SCENE_H

// Main view through the current play camera, then the heads-up text.
void renderScene();
// The minimap, straight down from above the player, over the lower-left corner.
void renderMinimap();
// Timer, enemies left, the outcome and the countdown digit, in white.
void renderMainTextOverlay();

#endif

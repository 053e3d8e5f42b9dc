// Composition of a play frame: the main view with its heads-up text, and the minimap.
#ifndef TREMORANT_SCENE_H
#define TREMORANT_SCENE_H

void renderScene();
void renderMinimap();
void renderMainTextOverlay();

#endif

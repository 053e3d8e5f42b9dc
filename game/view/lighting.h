// The lights, given once at start-up, and the fog operation.
#ifndef TREMORANT_LIGHTING_H
#define TREMORANT_LIGHTING_H

// Switches lighting on with a faint directional light and a white point
// light. Called last by the start-up, while the start-up view is on the
// modelview matrix: the positions are stored in eye space and never given
// again, so the lights move with every camera.
void initLight();

// Grey exponential fog. Part of the toolkit of the world; the game never calls it.
void initFog();

#endif

// The static surroundings and the ground of the island: four sky walls, the
// tiled sea and one textured square per island cell. Each scene pass calls
// them in this order, after the models and with texture bound to type.
// Each leaves the matrix stack as it found it and type disabled.
#ifndef TREMORANT_WORLD_H
#define TREMORANT_WORLD_H

void renderSkybox();
void renderWater();
void renderFloor();

#endif

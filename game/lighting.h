// The lights, set once at start-up, and the fog operation.
#ifndef TREMORANT_LIGHTING_H
#define TREMORANT_LIGHTING_H

void initLight();

#endif

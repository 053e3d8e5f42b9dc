// Obstacles and characters: the five models and their drawing.
#ifndef TREMORANT_ACTORS_H
#define TREMORANT_ACTORS_H

// Loads the five models at start-up.
void initModel();
void renderObstacles();
void renderSelf();
void renderAllEnemies();

#endif

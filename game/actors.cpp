#include "actors.h"

// Waiting for the model library.
void initModel() {}
void renderObstacles() {}
void renderSelf() {}
void renderAllEnemies() {}

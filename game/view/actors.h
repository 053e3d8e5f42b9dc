// Obstacles and characters: the five models, loaded once at start-up, and
// their drawing in every scene pass. Every model is drawn with mode 22.
#ifndef TREMORANT_ACTORS_H
#define TREMORANT_ACTORS_H

#include "glm.h"

// Null until initModel fills them; never released.
extern GLMmodel *modelSelf;      // the player's body, "ball.obj"
extern GLMmodel *modelBox;       // an obstacle box, "qmark.obj"
extern GLMmodel *modelEnemy;     // an enemy's body, "ball2.obj"
extern GLMmodel *modelEyeSelf;   // the player's arm, "arm.obj"
extern GLMmodel *modelEyeEnemy;  // an enemy's arm, "arm2.obj"

// Loads the five models, after the textures; a missing file ends the
// program inside the reader.
void initModel();

// Each of these leaves the modelview matrix as it found it.
// One box over every obstacle cell, sinking with its cell.
void renderObstacles();
// The player's body, its fifth-size front copy and its two arms.
void renderSelf();
// The player's model at a place of its own, in the material that is set
// (the ghost's, ghost_view.h).
void renderPlumInCurrentMaterial(float x, float y, float z, float heading);
// Every enemy whose slot is alive.
void renderAllEnemies();
// One enemy at its world position, turned by minus its heading.
void renderEnemy(float posXe, float posYe, float posZe, float rotYe);
// One arm in the current frame.
void renderSelfArm();
void renderEnemyArm();

#endif

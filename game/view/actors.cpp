#include "actors.h"

#include <GL/gl.h>

#include "console.h"
#include "state.h"

GLMmodel *modelSelf;
GLMmodel *modelBox;
GLMmodel *modelEnemy;
GLMmodel *modelEyeSelf;
GLMmodel *modelEyeEnemy;

// Smooth normals, the materials' textures modulated by the lighting, and the materials.
static const GLuint MODEL_MODE = GLM_SMOOTH | GLM_TEXTURE | GLM_MATERIAL;

// Characters rest at this height; their drawing puts a resting model's
// centre one unit above the ground.
static const float RESTING_HEIGHT = 1.02f;

void initModel()
{
    C3DObject_Load_New("ball.obj", &modelSelf);
    C3DObject_Load_New("qmark.obj", &modelBox);
    C3DObject_Load_New("ball2.obj", &modelEnemy);
    C3DObject_Load_New("arm.obj", &modelEyeSelf);
    C3DObject_Load_New("arm2.obj", &modelEyeEnemy);
    consoleProgress("MODELOS");
}

// The grid is walked by relative moves that end where they began; a box is
// its model enlarged 1.5 times, standing on its cell.
void renderObstacles()
{
    glPushMatrix();
    glTranslatef(0, 1.5f, 0);
    for (i = 0; i < GRID_SIZE; i++) {
        for (j = 0; j < GRID_SIZE; j++) {
            if (upperGrid[i][j] == OBJECT_OBSTACLE) {
                glTranslatef(0, heightGrid[i][j], 0);
                glScalef(1.5f, 1.5f, 1.5f);
                glmDraw(modelBox, MODEL_MODE);
                glScalef(1 / 1.5f, 1 / 1.5f, 1 / 1.5f);
                glTranslatef(0, -heightGrid[i][j], 0);
            }
            glTranslatef(0, 0, grassExtension);
        }
        glTranslatef(0, 0, -GRID_SIZE * grassExtension);
        glTranslatef(grassExtension, 0, 0);
    }
    glPopMatrix();
}

// Two arms side by side in the current frame, each half size.
static void drawArms(void (*renderArm)())
{
    glTranslatef(-0.5f, 0.5f, -0.5f);
    glScalef(0.5f, 0.5f, 0.5f);
    renderArm();
    glScalef(2, 2, 2);
    glTranslatef(1, 0, 0);
    glScalef(0.5f, 0.5f, 0.5f);
    renderArm();
    glScalef(2, 2, 2);
}

static void moveToCharacter(float x, float y, float z)
{
    glTranslatef(0, 1, 0);
    glTranslatef(x, y - RESTING_HEIGHT, z);
}

// The body is turned 180 degrees further than an enemy's for the same
// heading, while the arms sit in the frame turned by minus the heading.
static void drawPlum(float x, float y, float z, float heading, GLuint mode, void (*renderArm)())
{
    glPushMatrix();
    moveToCharacter(x, y, z);
    glRotatef(180 - heading, 0, 1, 0);
    glmDraw(modelSelf, mode);
    glTranslatef(0, 0.6f, 0.8f);
    glScalef(0.2f, 0.2f, 0.2f);
    glmDraw(modelSelf, mode);
    glScalef(5, 5, 5);
    glTranslatef(0, -0.6f, -0.8f);
    glRotatef(-(180 - heading), 0, 1, 0);
    glRotatef(-heading, 0, 1, 0);
    drawArms(renderArm);
    glPopMatrix();
}

void renderSelf()
{
    drawPlum(posX, posY, posZ, roty, MODEL_MODE, renderSelfArm);
}

// The textures without the materials: the caller's material stays.
static const GLuint GHOST_MODE = GLM_SMOOTH | GLM_TEXTURE;

static void renderGhostArm()
{
    glmDraw(modelEyeSelf, GHOST_MODE);
}

void renderPlumInCurrentMaterial(float x, float y, float z, float heading)
{
    drawPlum(x, y, z, heading, GHOST_MODE, renderGhostArm);
}

void renderEnemy(float posXe, float posYe, float posZe, float rotYe)
{
    glPushMatrix();
    moveToCharacter(posXe, posYe, posZe);
    glRotatef(-rotYe, 0, 1, 0);
    glmDraw(modelEnemy, MODEL_MODE);
    drawArms(renderEnemyArm);
    glPopMatrix();
}

void renderAllEnemies()
{
    for (i = 0; i < ENEMY_SLOTS; i++) {
        if (enemyAlive[i] == 1)
            renderEnemy(posXenemy[i], posYenemy[i], posZenemy[i], rotYenemy[i]);
    }
}

void renderSelfArm()
{
    glmDraw(modelEyeSelf, MODEL_MODE);
}

void renderEnemyArm()
{
    glmDraw(modelEyeEnemy, MODEL_MODE);
}

#include "scene.h"

#include <GL/gl.h>

#include "actors.h"
#include "audio.h"
#include "camera.h"
#include "ghost_view.h"
#include "records.h"
#include "state.h"
#include "text.h"
#include "textures.h"
#include "world.h"

#include <string>

// The models bind their own textures and the environment loads its images
// into whatever object is bound, so the drawing texture is bound between them.
static void renderWorld()
{
    renderObstacles();
    renderSelf();
    renderAllEnemies();
    glBindTexture(type, texture);
    renderSkybox();
    renderWater();
    renderFloor();
}

// The play camera's view, before any model moves it: where the sound is heard.
static void listenFromCamera()
{
    float view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    audioListenFrom(view);
}

void renderScene()
{
    glClearColor(backgrundColor[0], backgrundColor[1], backgrundColor[2], backgrundColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    updateCam();
    listenFromCamera();
    renderWorld();
    renderGhost();
    glDisable(GL_LIGHTING);
    renderMainTextOverlay();
    glEnable(GL_LIGHTING);
}

// Clears with the colour the main view left, inside the minimap's scissor box.
void renderMinimap()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    updateMinimapCam();
    renderWorld();
}

// Drawn only where a best run was kept when the stage began: under the
// timer the time to beat, and under a win by how much it was beaten or missed.
static void renderRecordTimes(int w, int h)
{
    if (bestRunFrames == 0)
        return;
    const std::string best = "BEST " + recordTimeText(bestRunFrames) + " S";
    drawTextAt(w / 10, h - h / 10 - 30, best.c_str(), (int)best.size());
    if (wonRunFrames == 0)
        return;
    const std::string margin = wonRunFrames < bestRunFrames
                                   ? "NEW BEST " + recordTimeText(wonRunFrames) + " S"
                                   : "+" + recordTimeText(wonRunFrames - bestRunFrames) + " S";
    drawTextAt(w / 2 - 60, h / 2 - 30, margin.c_str(), (int)margin.size());
}

void renderMainTextOverlay()
{
    const int w = windowWidth;
    const int h = windowHeight;
    beginTextOverlay();
    glColor3f(1.0f, 1.0f, 1.0f);

    drawTextAt(w / 10, h - h / 10, overlay1, 8);
    drawDigit(timer1);
    drawDigit(timer2);

    drawTextAt((2 * w) / 3, h - h / 10, overlay2, 15);
    drawDigit(enemiesAlive);

    if (fellWater)
        drawTextAt(w / 2 - 80, h / 2, gameOver, 10);
    if (enemiesAlive == 0 && !fellWater)
        drawTextAt(w / 2 - 60, h / 2, youWon, 12);
    if (countingDown) {
        glRasterPos2i(w / 2 - 5, h / 2 - 60);
        drawDigit(countDown);
    }
    renderRecordTimes(w, h);

    endTextOverlay();
}

// Drawing of the start menu.
#include <GL/glut.h>

#include "menu.h"
#include "records.h"
#include "stage.h"
#include "state.h"
#include "text.h"

#include <string>

void renderMenu()
{
    glClearColor(backgrundColor[0], backgrundColor[1], backgrundColor[2], backgrundColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With lighting on, OpenGL ignores glColor, so the red and white of the entries would be lost.
    glDisable(GL_LIGHTING);
    renderMenuText();
    glEnable(GL_LIGHTING);
}

// An entry is white when highlighted (weight 1) and red otherwise.
static void entryColour(int entry)
{
    // Red stays full while the weight raises green and blue together: 0.5 gives (1, 0.5, 0.5), a
    // pink halfway between the two.
    glColor3f(1.0f, menuCurrent[entry], menuCurrent[entry]);
}

void renderMenuText()
{
    const int w = windowWidth;
    const int h = windowHeight;
    beginTextOverlay();

    glColor3f(1.0f, 0.0f, 0.0f);
    drawTextAt(w / 2 - 200, h - h / 8, menuGameTitle, 34);
    glColor3f(1.0f, 0.0f, 0.0f);
    drawTextAt(w / 2 - 160, h - h / 8 - 50, menuGameSubTitle, 26);

    // The colour must be set before drawTextAt: glRasterPos latches the current colour for the
    // bitmaps that follow. Rows are 40 pixels apart, counted up from the bottom edge: at height
    // 600 this one sits at 600 - 85 - 150 = 365 and the next at 325.
    entryColour(MENU_PLAY);
    drawTextAt(w / 2 - 20, h - h / 7 - 150, menuPlay, 4);

    entryColour(MENU_STAGE);
    drawTextAt(w / 2 - 100, h - h / 7 - 190, menuGameStage, 14);
    // The player's own stage has no number.
    if (gameStage == OWN_STAGE)
        drawCharacter('*');
    else
        drawDigit(gameStage);
    // Follows the digit or star directly, since each character moves the raster position on.
    drawCharacter('>');
    // The chosen stage's best time, where one is kept.
    if (keptBestFrames(gameStage) > 0) {
        const std::string best = "BEST " + recordTimeText(keptBestFrames(gameStage)) + " S";
        // Still in the stage entry's colour, so it lights up along with that row.
        drawTextAt(w / 2 + 140, h - h / 7 - 190, best.c_str(), (int)best.size());
    }

    entryColour(MENU_TIME);
    drawTextAt(w / 2 - 90, h - h / 7 - 230, menuGameTime, 12);
    drawDigit(gameTime1);
    drawDigit(gameTime2);
    drawCharacter('>');

    entryColour(MENU_SPEED);
    drawTextAt(w / 2 - 100, h - h / 7 - 270, menuGameSpeed, 14);
    drawDigit(gameSpeed);
    drawCharacter('>');

    entryColour(MENU_EXIT);
    drawTextAt(w / 2 - 20, h - h / 7 - 310, menuExit, 4);

    endTextOverlay();
}

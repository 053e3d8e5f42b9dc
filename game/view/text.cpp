#include "text.h"

#include <GL/glut.h>

#include "state.h"

void beginTextOverlay()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // A window with no width or height (minimised) gets a one-pixel extent:
    // an empty orthographic box is an OpenGL error.
    gluOrtho2D(0, windowWidth > 0 ? windowWidth : 1, 0, windowHeight > 0 ? windowHeight : 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void endTextOverlay()
{
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

void drawTextAt(int x, int y, const char *chars, int count)
{
    glRasterPos2i(x, y);
    for (l = 0; l < count; l++)
        drawCharacter(chars[l]);
}

void drawCharacter(char c)
{
    glutBitmapCharacter(GLUT_BITMAP_TIMES_ROMAN_24, (unsigned char)c);
}

void drawDigit(int value)
{
    drawCharacter((char)('0' + value));
}

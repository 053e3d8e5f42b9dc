/*
 * Sets fixed-function OpenGL state that holds until something changes it: light 2 does practically
 * all the lighting, and the fog blends distant surfaces towards grey.
 */
#include "lighting.h"

#include <GL/gl.h>

void initLight()
{
    GLfloat light_ambient[] = {0.001f, 0.001f, 0.001f, 1.0f};
    GLfloat light_diffuse[] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLfloat light_specular[] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLfloat light_position1[] = {0.0f, 30.0f, 0.0f, 0.0f};
    GLfloat light_ambient2[] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLfloat light_diffuse2[] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLfloat light_specular2[] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLfloat light_position2[] = {0.0f, 30.0f, 0.0f, 1.0f};
    GLfloat attenuation = 0.02f;

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
    // Light 0 starts out white in OpenGL, so its diffuse and specular must be zeroed here to leave
    // only the faint ambient.
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
    glLightfv(GL_LIGHT0, GL_POSITION, light_position1);

    glEnable(GL_LIGHT2);
    glLightfv(GL_LIGHT2, GL_AMBIENT, light_ambient2);
    glLightfv(GL_LIGHT2, GL_DIFFUSE, light_diffuse2);
    glLightfv(GL_LIGHT2, GL_SPECULAR, light_specular2);
    glLightfv(GL_LIGHT2, GL_POSITION, light_position2);
    // Constant attenuation stays at its default of 1, so brightness is 1 / (1 + 0.02 d): half at
    // distance 50.
    glLightf(GL_LIGHT2, GL_LINEAR_ATTENUATION, attenuation);
}

void initFog()
{
    GLfloat fogColor[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogfv(GL_FOG_COLOR, fogColor);
    // A surface keeps exp(-0.005 d) of its colour, about 37% at distance 200.
    glFogf(GL_FOG_DENSITY, 0.005f);
    glHint(GL_FOG_HINT, GL_NICEST);
    glFogf(GL_FOG_START, 1.0f);
    glFogf(GL_FOG_END, 1000.0f);
    glEnable(GL_FOG);
}

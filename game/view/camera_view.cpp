// The cameras' views: the projection and the matrices of the play cameras
// and of the minimap.
#include <GL/glu.h>
#include <cmath>

#include "camera.h"
#include "state.h"

static const double PI = 3.14159265;

static double radians(float degrees)
{
    return degrees * PI / 180.0;
}

// The walking phase is in degrees, like every other angle.
static double headBob()
{
    return 0.025 * std::fabs(std::sin(radians(headPosAux)));
}

static void lookAt(double eyeX, double eyeY, double eyeZ, double atX, double atY, double atZ)
{
    gluLookAt(eyeX, eyeY, eyeZ, atX, atY, atZ, 0.0, 1.0, 0.0);
}

static void loadFirstPersonView()
{
    double e = (double)posY + posYOffset + headBob();
    lookAt(posX, e, posZ,
           posX + std::sin(radians(roty)), e + std::cos(radians(rotx)), posZ - std::cos(radians(roty)));
}

// Modes 1 and 2 use 1.02 where the first person uses posY, so they keep
// their height while a lost player sinks.
static void loadBehindView()
{
    double h = posYOffset + 1.02 + headBob();
    double s = std::sin(radians(roty));
    double c = std::cos(radians(roty));
    lookAt(posX - cam1arm * s, h + cam1arm / 2.0, posZ + cam1arm * c,
           posX + s, h + std::cos(radians(rotx)), posZ - c);
}

static void loadOverheadView()
{
    lookAt(posX, posYOffset + 1.02 + 20.0 + cam1arm, posZ, posX + 0.1, 1.02, posZ);
}

// A window of zero height or width (minimised) is projected as if one pixel
// tall or wide until the next reshape, so the aspect ratio stays finite and
// not zero (which the perspective call would refuse).
void setWindow()
{
    int width = windowWidth > 0 ? windowWidth : 1;
    int height = windowHeight > 0 ? windowHeight : 1;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, (double)width / (double)height, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    loadFirstPersonView();
}

void updateCam()
{
    advanceQueuedTurn();
    switch (camMode) {
    case 0: loadFirstPersonView(); break;
    case 1: loadBehindView(); break;
    case 2: loadOverheadView(); break;
    default: break;
    }
}

void updateMinimapCam()
{
    lookAt(posX, 50.0, posZ, posX + 0.1, 1.0, posZ);
}

#include "ghost_view.h"

#include <GL/gl.h>

#include "actors.h"
#include "ghost.h"

static bool ghostShown = true;

// A pale blue-white that lets two thirds of what lies behind it through.
static const GLfloat GHOST_AMBIENT[] = {0.5f, 0.5f, 0.6f, 0.35f};
static const GLfloat GHOST_DIFFUSE[] = {0.85f, 0.85f, 1.0f, 0.35f};
static const GLfloat GHOST_SPECULAR[] = {0.0f, 0.0f, 0.0f, 0.35f};

void renderGhost()
{
    GhostPlace place;
    if (!ghostShown || !ghostPlaceNow(&place))
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Seen through, and seeing through: what is drawn later is not hidden.
    glDepthMask(GL_FALSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, GHOST_AMBIENT);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, GHOST_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, GHOST_SPECULAR);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    renderPlumInCurrentMaterial(place.x, place.y, place.z, place.heading);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void toggleGhostShown()
{
    ghostShown = !ghostShown;
}

/*
 * Empty bodies: calling any of these three leaves GL state unchanged.
 */
#include "scene.h"

void renderScene()
{
}

void renderMinimap()
{
}

void renderMainTextOverlay()
{
}

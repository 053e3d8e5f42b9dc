/*
 * The call returns at once and sets no OpenGL state.
 */
#include "lighting.h"

void initLight()
{
}

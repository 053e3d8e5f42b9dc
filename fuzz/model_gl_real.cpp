#include "model_gl.h"

#include "glm_context.h"

void modelGLBegin()
{
    makeGlmContextCurrent();
}

// A driver's errors and texture names are its own business: the null GL's
// side does the checking.
void modelGLEnd()
{
}

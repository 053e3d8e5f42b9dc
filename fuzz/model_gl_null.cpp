#include "model_gl.h"

#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>

#include "null_gl.h"

void modelGLBegin()
{
}

// Every texture a model made goes with glmDelete, whether the read
// completed or not, and the library's calls are all valid ones.
void modelGLEnd()
{
    if (size_t left = nullGLTexturesInUse()) {
        fprintf(stderr, "model input: %zu texture names left after glmDelete\n", left);
        abort();
    }
    if (GLenum error = glGetError()) {
        fprintf(stderr, "model input: GL error 0x%x\n", error);
        abort();
    }
}

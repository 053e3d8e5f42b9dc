// A GL without a driver or a display, for the model reader's fuzz program
// and its test: the few GL and GLU texture entry points the model library
// calls (glmimg.cpp, glmDelete), kept as the state a real context would
// keep, with the errors a real one would raise. Uploads read every pixel
// the call is told of, under the sanitizers, and store nothing. A program
// links null_gl.cpp instead of the system's GL, GLU and GLUT.
#ifndef TREMORANT_NULL_GL_H
#define TREMORANT_NULL_GL_H

#include <cstddef>

// Texture names handed out by glGenTextures and not deleted since.
size_t nullGLTexturesInUse();

// Pixel bytes that uploads have read since the start.
unsigned long long nullGLBytesRead();

// The largest texture side the null GL takes (GL_MAX_TEXTURE_SIZE).
enum { NULL_GL_MAX_TEXTURE_SIZE = 16384 };

#endif

// Texture images for the model library: a TGA file made into an OpenGL
// texture, and the raw PPM reader.
#ifndef TREMORANT_GLMIMG_H
#define TREMORANT_GLMIMG_H

#include <GL/gl.h>

// Loads the TGA file filename (leading blanks skipped) into a new texture
// object and returns its name; the image size goes to the two floats. On a
// failed load a message box says so, no texture is made and 0 comes back
// (GL's default texture), with the size the decoder had read. alpha is not used: the image decides between RGB and RGBA. Needs a
// current OpenGL context.
GLuint glmLoadTexture(const char *filename, GLboolean alpha, GLboolean repeat,
                      GLboolean filtering, GLboolean mipmaps,
                      GLfloat *texcoordwidth, GLfloat *texcoordheight);

// Reads a raw ("P6") PPM file: returns its pixels, three bytes each, as a
// malloc'd block owned by the caller and stores the size, or returns null.
GLubyte *glmReadPPM(const char *filename, int *width, int *height);

#endif

// Read before every source file that draws, in the browser build only: the
// calls that the browser's emulation of fixed-function OpenGL lacks or
// refuses are sent to this folder's own versions, which keep what the
// desktop's calls mean (see gl_web.cpp). Nothing else is changed.
#ifndef TREMORANT_WEB_GL_WEB_H
#define TREMORANT_WEB_GL_WEB_H

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

extern "C" {
void webTexParameteri(GLenum target, GLenum name, GLint value);
void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                   GLenum format, GLenum type, const void *pixels);
void webTexEnvf(GLenum target, GLenum name, GLfloat value);
GLint webBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                        GLenum type, const void *pixels);
void webLightf(GLenum light, GLenum name, GLfloat value);
void webLightfv(GLenum light, GLenum name, const GLfloat *values);
void webShadeModel(GLenum mode);
void webMaterialf(GLenum face, GLenum name, GLfloat value);
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble atX, GLdouble atY, GLdouble atZ, GLdouble upX,
               GLdouble upY, GLdouble upZ);
void webColor3f(GLfloat r, GLfloat g, GLfloat b);
void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void webColor3fv(const GLfloat *rgb);
void webRasterPos2i(GLint x, GLint y);
void webBitmapCharacter(void *font, int character);
void webIgnoreKeyRepeat(int ignore);
}

// The toolkit's one bitmap font that the game draws with.
extern const struct BitmapFont timesRoman24;
#undef GLUT_BITMAP_TIMES_ROMAN_24
#define GLUT_BITMAP_TIMES_ROMAN_24 ((void *)&timesRoman24)

#define glTexParameteri webTexParameteri
#define glTexImage2D webTexImage2D
#define glTexEnvf webTexEnvf
#define gluBuild2DMipmaps webBuild2DMipmaps
#define glLightf webLightf
#define glLightfv webLightfv
#define glShadeModel webShadeModel
#define glMaterialf webMaterialf
#define gluLookAt webLookAt
#define glColor3f webColor3f
#define glColor4f webColor4f
#define glColor3fv webColor3fv
#define glRasterPos2i webRasterPos2i
#define glutBitmapCharacter webBitmapCharacter
#define glutIgnoreKeyRepeat webIgnoreKeyRepeat

#endif

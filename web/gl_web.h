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

// Primitives in a row are sent as one (see gl_web.cpp): a primitive's end
// waits for the next call. Vertices, normals, colours and texture
// coordinates belong to the primitives; a translation of the modelview
// matrix between two of them is carried by their vertices; every other
// call first sends what waits.
extern "C" {
void webBegin(GLenum mode);
void webEnd();
void webSendPrimitives();
void webTranslatef(GLfloat x, GLfloat y, GLfloat z);
void webMatrixMode(GLenum mode);
void webVertex3f(GLfloat x, GLfloat y, GLfloat z);
void webVertex3fv(const GLfloat *v);
}
#define glBegin webBegin
#define glEnd webEnd
#define glTranslatef webTranslatef
#define glMatrixMode webMatrixMode
#define glVertex3f webVertex3f
#define glVertex3fv webVertex3fv
#define WEB_AFTER_PRIMITIVES(call) (webSendPrimitives(), call)
#define glEnable(...) WEB_AFTER_PRIMITIVES(glEnable(__VA_ARGS__))
#define glDisable(...) WEB_AFTER_PRIMITIVES(glDisable(__VA_ARGS__))
#define glBindTexture(...) WEB_AFTER_PRIMITIVES(glBindTexture(__VA_ARGS__))
#define glGenTextures(...) WEB_AFTER_PRIMITIVES(glGenTextures(__VA_ARGS__))
#define glDeleteTextures(...) WEB_AFTER_PRIMITIVES(glDeleteTextures(__VA_ARGS__))
#define glPixelStorei(...) WEB_AFTER_PRIMITIVES(glPixelStorei(__VA_ARGS__))
#define glTexEnvi(...) WEB_AFTER_PRIMITIVES(glTexEnvi(__VA_ARGS__))
#define glMaterialfv(...) WEB_AFTER_PRIMITIVES(glMaterialfv(__VA_ARGS__))
#define glPushMatrix(...) WEB_AFTER_PRIMITIVES(glPushMatrix(__VA_ARGS__))
#define glPopMatrix(...) WEB_AFTER_PRIMITIVES(glPopMatrix(__VA_ARGS__))
#define glLoadIdentity(...) WEB_AFTER_PRIMITIVES(glLoadIdentity(__VA_ARGS__))
#define glRotatef(...) WEB_AFTER_PRIMITIVES(glRotatef(__VA_ARGS__))
#define glScalef(...) WEB_AFTER_PRIMITIVES(glScalef(__VA_ARGS__))
#define glMultMatrixf(...) WEB_AFTER_PRIMITIVES(glMultMatrixf(__VA_ARGS__))
#define gluPerspective(...) WEB_AFTER_PRIMITIVES(gluPerspective(__VA_ARGS__))
#define gluOrtho2D(...) WEB_AFTER_PRIMITIVES(gluOrtho2D(__VA_ARGS__))
#define glViewport(...) WEB_AFTER_PRIMITIVES(glViewport(__VA_ARGS__))
#define glScissor(...) WEB_AFTER_PRIMITIVES(glScissor(__VA_ARGS__))
#define glClear(...) WEB_AFTER_PRIMITIVES(glClear(__VA_ARGS__))
#define glClearColor(...) WEB_AFTER_PRIMITIVES(glClearColor(__VA_ARGS__))
#define glFlush(...) WEB_AFTER_PRIMITIVES(glFlush(__VA_ARGS__))
#define glGetFloatv(...) WEB_AFTER_PRIMITIVES(glGetFloatv(__VA_ARGS__))
#define glGetIntegerv(...) WEB_AFTER_PRIMITIVES(glGetIntegerv(__VA_ARGS__))
#define glFogi(...) WEB_AFTER_PRIMITIVES(glFogi(__VA_ARGS__))
#define glFogf(...) WEB_AFTER_PRIMITIVES(glFogf(__VA_ARGS__))
#define glFogfv(...) WEB_AFTER_PRIMITIVES(glFogfv(__VA_ARGS__))
#define glHint(...) WEB_AFTER_PRIMITIVES(glHint(__VA_ARGS__))

#endif

// The GL and GLU calls of the model library, read by every file of it that
// makes one. A program that only reads, writes and changes models makes
// none, so on Linux it need not load the system's GL when it starts (a few
// dozen shared libraries, most of a small program's start-up): there each
// entry point is looked up the first time it is called, in the program
// itself, which has GL loaded when it draws, or else in the system's
// libGL or libGLU. Elsewhere the calls are the linked functions.
#ifndef GLM_GL_H
#define GLM_GL_H

#include <GL/gl.h>
#include <GL/glu.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

enum GLMglLibrary { GLM_LIBGL, GLM_LIBGLU };

// The entry point called name, the program's own when it links one, or
// else the library's; ends the program through glmFatal when neither has
// it.
void *glmGLEntry(const char *name, GLMglLibrary library);

// Each call site keeps the entry point it found. The calls below go
// through it; glm_gl.cpp keeps the list of entries.
#define GLM_GL_CALL(name, library) \
    ([] { \
        static const auto entry = reinterpret_cast<decltype(&::name)>(glmGLEntry(#name, library)); \
        return entry; \
    }())

// Every GL and GLU function that the library calls, with its library.
#define GLM_GL_ENTRIES(X) \
    X(glBegin, GLM_LIBGL) \
    X(glBindTexture, GLM_LIBGL) \
    X(glColor3fv, GLM_LIBGL) \
    X(glDeleteTextures, GLM_LIBGL) \
    X(glDisable, GLM_LIBGL) \
    X(glEnable, GLM_LIBGL) \
    X(glEnd, GLM_LIBGL) \
    X(glEndList, GLM_LIBGL) \
    X(glGenLists, GLM_LIBGL) \
    X(glGenTextures, GLM_LIBGL) \
    X(glMaterialf, GLM_LIBGL) \
    X(glMaterialfv, GLM_LIBGL) \
    X(glNewList, GLM_LIBGL) \
    X(glNormal3fv, GLM_LIBGL) \
    X(glPixelStorei, GLM_LIBGL) \
    X(glTexCoord2fv, GLM_LIBGL) \
    X(glTexEnvf, GLM_LIBGL) \
    X(glTexImage2D, GLM_LIBGL) \
    X(glTexParameteri, GLM_LIBGL) \
    X(glVertex3fv, GLM_LIBGL) \
    X(gluBuild2DMipmaps, GLM_LIBGLU)

// The library's calls, each through its call site's entry point.
#define glBegin(...) GLM_GL_CALL(glBegin, GLM_LIBGL)(__VA_ARGS__)
#define glBindTexture(...) GLM_GL_CALL(glBindTexture, GLM_LIBGL)(__VA_ARGS__)
#define glColor3fv(...) GLM_GL_CALL(glColor3fv, GLM_LIBGL)(__VA_ARGS__)
#define glDeleteTextures(...) GLM_GL_CALL(glDeleteTextures, GLM_LIBGL)(__VA_ARGS__)
#define glDisable(...) GLM_GL_CALL(glDisable, GLM_LIBGL)(__VA_ARGS__)
#define glEnable(...) GLM_GL_CALL(glEnable, GLM_LIBGL)(__VA_ARGS__)
#define glEnd(...) GLM_GL_CALL(glEnd, GLM_LIBGL)(__VA_ARGS__)
#define glEndList(...) GLM_GL_CALL(glEndList, GLM_LIBGL)(__VA_ARGS__)
#define glGenLists(...) GLM_GL_CALL(glGenLists, GLM_LIBGL)(__VA_ARGS__)
#define glGenTextures(...) GLM_GL_CALL(glGenTextures, GLM_LIBGL)(__VA_ARGS__)
#define glMaterialf(...) GLM_GL_CALL(glMaterialf, GLM_LIBGL)(__VA_ARGS__)
#define glMaterialfv(...) GLM_GL_CALL(glMaterialfv, GLM_LIBGL)(__VA_ARGS__)
#define glNewList(...) GLM_GL_CALL(glNewList, GLM_LIBGL)(__VA_ARGS__)
#define glNormal3fv(...) GLM_GL_CALL(glNormal3fv, GLM_LIBGL)(__VA_ARGS__)
#define glPixelStorei(...) GLM_GL_CALL(glPixelStorei, GLM_LIBGL)(__VA_ARGS__)
#define glTexCoord2fv(...) GLM_GL_CALL(glTexCoord2fv, GLM_LIBGL)(__VA_ARGS__)
#define glTexEnvf(...) GLM_GL_CALL(glTexEnvf, GLM_LIBGL)(__VA_ARGS__)
#define glTexImage2D(...) GLM_GL_CALL(glTexImage2D, GLM_LIBGL)(__VA_ARGS__)
#define glTexParameteri(...) GLM_GL_CALL(glTexParameteri, GLM_LIBGL)(__VA_ARGS__)
#define glVertex3fv(...) GLM_GL_CALL(glVertex3fv, GLM_LIBGL)(__VA_ARGS__)
#define gluBuild2DMipmaps(...) GLM_GL_CALL(gluBuild2DMipmaps, GLM_LIBGLU)(__VA_ARGS__)

#endif

#endif

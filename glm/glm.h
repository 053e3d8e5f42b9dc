// The model library: Wavefront OBJ models with their MTL materials and
// texture images, read into plain records, reshaped, drawn with OpenGL in
// immediate mode and written back.
//
// Vertices, normals, texture coordinates and facet normals are numbered from
// 1 as in the OBJ file (slot 0 of each array exists and holds zeros);
// triangles, materials and textures from 0. Every array and text of a model
// is its own heap block, owned by the model and released by glmDelete.
#ifndef TREMORANT_GLM_H
#define TREMORANT_GLM_H

#include <GL/gl.h>
#include <cstdio>

// Render modes of glmDraw, and output flags of glmWriteOBJ.
#define GLM_NONE     (0)
#define GLM_FLAT     (1 << 0)
#define GLM_SMOOTH   (1 << 1)
#define GLM_TEXTURE  (1 << 2)
#define GLM_COLOR    (1 << 3)
#define GLM_MATERIAL (1 << 4)

// Marks a material without texture, and the unset facet and neighbour slots.
#define GLM_NO_INDEX 0xFFFFFFFFu

typedef struct GLMmaterial {
    char *name;
    GLfloat diffuse[4];
    GLfloat ambient[4];
    GLfloat specular[4];
    GLfloat emmissive[4];
    GLfloat shininess;     // OpenGL scale, 0 to 128
    GLuint IDTextura;      // index into the model's textures, or GLM_NO_INDEX
} GLMmaterial;

typedef struct GLMtexture {
    char *name;            // the "map_Kd" text it was made from, without its line end: its lookup key
    GLuint id;             // OpenGL texture name; 0 when the image did not load
    GLfloat width;
    GLfloat height;
} GLMtexture;

typedef struct GLMtriangle {
    GLuint vindices[3];
    GLuint nindices[3];
    GLuint tindices[3];
    GLuint findex;
    GLuint vecini[3];
    GLboolean visible;
} GLMtriangle;

typedef struct GLMgroup {
    char *name;
    GLuint numtriangles;
    GLuint *triangles;     // indices into the model's triangles
    GLuint material;       // index into the model's materials
    struct GLMgroup *next;
} GLMgroup;

typedef struct GLMmodel {
    char *pathname;
    char *mtllibname;

    GLuint numvertices;
    GLfloat *vertices;

    GLuint numnormals;
    GLfloat *normals;

    GLuint numtexcoords;
    GLfloat *texcoords;

    GLuint numfacetnorms;
    GLfloat *facetnorms;

    GLuint numtriangles;
    GLMtriangle *triangles;

    GLuint nummaterials;
    GLMmaterial *materials;

    GLuint numgroups;
    GLMgroup *groups;      // most recently created first, "default" last

    GLuint numtextures;
    GLMtexture *textures;

    GLfloat position[3];
} GLMmodel;

// A caller's progress report while a model is read: loadcallback receives a
// percentage between start and end and a text beginning with text.
typedef struct mycallback {
    void (*loadcallback)(int procent, const char *text);
    int start;
    int end;
    const char *text;
} mycallback;

// One entry of a vertex's list of triangles while vertex normals are made.
typedef struct GLMnode {
    GLuint index;
    GLboolean averaged;
    struct GLMnode *next;
} GLMnode;

// ---- Fatal errors ---------------------------------------------------------
// Where the library gives up on a file (an OBJ or MTL file that cannot be
// opened, an unknown vertex statement, a face index out of range, a file the
// writer cannot create) it hands one line and the stream it belongs on to the
// fatal handler. The default prints the line and ends the process with
// status 1. A replacement (a fuzzer) may return or throw instead: the library
// then releases everything the failed call allocated, glmReadOBJ returns null
// and the writers return. A replacement must not longjmp.
typedef void (*GLMfatalHandler)(FILE *stream, const char *message);
// Installs handler (null restores the default); returns the one it replaces.
GLMfatalHandler glmSetFatalHandler(GLMfatalHandler handler);

// ---- OBJ reader -------------------------------------------------------------
// Reads an OBJ file and the material library and textures it names. Needs a
// current OpenGL context when the materials have textures.
GLMmodel *glmReadOBJ(const char *filename);
GLMmodel *glmReadOBJ(const char *filename, mycallback *call);

GLMgroup *glmFindGroup(GLMmodel *model, const char *name);
GLMgroup *glmAddGroup(GLMmodel *model, const char *name);
GLuint glmFindMaterial(GLMmodel *model, const char *name);

// The game's loader: reads, unitizes and gives facet and vertex normals.
bool C3DObject_Load_New(const char *pszFilename, GLMmodel **model);

// ---- MTL reader and texture registry ----------------------------------------
// path up to and including its last '/', or "": a new text owned by the caller.
char *glmDirName(const char *path);
void glmReadMTL(GLMmodel *model, const char *name, mycallback *call);
int glmFindOrAddTexture(GLMmodel *model, const char *name, mycallback *call);

// ---- Geometry ---------------------------------------------------------------
GLfloat glmMax(GLfloat a, GLfloat b);
GLfloat glmAbs(GLfloat f);
GLfloat glmDot(const GLfloat *u, const GLfloat *v);
void glmCross(const GLfloat *u, const GLfloat *v, GLfloat *n);
void glmNormalize(GLfloat *v);
GLboolean glmEqual(const GLfloat *u, const GLfloat *v, GLfloat epsilon);
GLfloat *glmWeldVectors(GLfloat *vectors, GLuint *numvectors, GLfloat epsilon);

GLfloat glmUnitize(GLMmodel *model);
void glmDimensions(GLMmodel *model, GLfloat *dimensions);
void glmScale(GLMmodel *model, GLfloat scale);
void glmReverseWinding(GLMmodel *model);
void glmFacetNormals(GLMmodel *model);
void glmVertexNormals(GLMmodel *model, GLfloat angle);
void glmLinearTexture(GLMmodel *model);
void glmSpheremapTexture(GLMmodel *model);
void glmWeld(GLMmodel *model, GLfloat epsilon);
void glmDelete(GLMmodel *model);

// ---- Drawing (a current OpenGL context, outside glBegin/glEnd) --------------
void glmDraw(GLMmodel *model, GLuint mode);
void glmDraw(GLMmodel *model, GLuint mode, const char *drawonly);
// Draws only the triangles whose three corners lie strictly on the negative
// side of the plane a*x + b*y + c*z + d = 0 (planeEquation = a, b, c, d).
void glmDrawClip(GLMmodel *model, GLuint mode, const double *planeEquation);
GLuint glmList(GLMmodel *model, GLuint mode);

// ---- Writer -----------------------------------------------------------------
void glmWriteOBJ(GLMmodel *model, const char *filename, GLuint mode);
void glmWriteMTL(GLMmodel *model, const char *modelpath, const char *mtllibname);

#endif

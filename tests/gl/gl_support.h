// Support of the drawing tests: one real window for the whole test program,
// fixture data files, matrices, geometry captured in feedback mode and pixels.
#ifndef TEST_GL_SUPPORT_H
#define TEST_GL_SUPPORT_H

#include <GL/gl.h>
#include <array>
#include <functional>
#include <string>
#include <vector>

// What the start-up printed while the test window was set up. The start-up
// runs once, in a folder holding every fixture file, which stays the working
// directory of the tests.
extern std::string startupConsole;

// ---- Fixture files ----

struct Rgb {
    unsigned char r, g, b;
};

// A 24-bit bottom-up BMP of width x height pixels, given as blue, green, red bytes.
void writeBmp(const std::string &path, int width, int height, const std::vector<unsigned char> &bgr);
// A width x height BMP of one colour.
void writeSolidBmp(const std::string &path, int width, int height, Rgb colour);

// The colours of the eight world texture fixtures, each a 4 x 4 image of one colour.
extern const Rgb seaColour, grassColour, crackColour, holeColour;
// Writes the eight world textures into dir, leaving out the file named skip.
void writeWorldTextures(const std::string &dir, const std::string &skip = "");

// Writes a file with exactly these bytes.
void writeTextFile(const std::string &path, const std::string &text);

// ---- Matrices ----

typedef std::array<double, 3> Vec3;
typedef std::array<double, 16> Mat4;  // column-major, as OpenGL keeps it

// ---- Model fixtures ----

// The five models of the game as the fixtures make them: one triangle each,
// its corners as loaded.
struct ModelCorners {
    const char *file;
    std::array<Vec3, 3> corners;
};
extern const ModelCorners modelCorners[5];
// Writes the five models, their material library and its texture into dir,
// leaving out the model file named skip.
void writeModels(const std::string &dir, const std::string &skip = "");

Mat4 currentMatrix(GLenum which);  // GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX
Vec3 transformPoint(const Mat4 &m, const Vec3 &p);
// The eye position of a view matrix (rigid motion): minus the rotation's
// transpose times the translation.
Vec3 eyeOfView(const Mat4 &m);
GLint stackDepth(GLenum which);  // GL_MODELVIEW_STACK_DEPTH or GL_PROJECTION_STACK_DEPTH

// ---- Geometry in world coordinates ----

struct WorldVertex {
    Vec3 position;
    double s, t;
};
typedef std::vector<WorldVertex> WorldPolygon;

// Runs draw in feedback mode under an identity modelview and an orthographic
// projection one unit per window unit over the cube from -500 to 500, and
// returns every polygon drawn, corners in world coordinates. Quads come out
// as two triangles each.
std::vector<WorldPolygon> captureWorldGeometry(const std::function<void()> &draw);

// Pairs the triangles of quads drawn one by one back into quads of four corners.
std::vector<WorldPolygon> quadsOf(const std::vector<WorldPolygon> &triangles);

struct Box {
    Vec3 low, high;
};
Box boundsOf(const WorldPolygon &polygon);

// ---- Pixels ----

// Clears the whole window to black and resets viewport and scissor box to it.
void clearWindow();
// Pushes a projection of the window's pixels, (0, 0) at the lower-left
// corner, and an identity modelview, which is left selected.
void pushPixelProjection();
// Pops both matrices pushed by pushPixelProjection; the modelview is left selected.
void popPixelProjection();
Rgb pixelAt(int x, int y);
// The window's pixels from (0, 0), width x height, red, green, blue per pixel.
std::vector<unsigned char> readPixels(int width, int height);
// The window position of a world point under the current matrices and viewport.
std::array<double, 2> projectToWindow(const Vec3 &world);

#endif

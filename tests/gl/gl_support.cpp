/*
 * Sets up the single window and the start-up that the drawing tests share, writes their fixture
 * images and models, and turns what was drawn into values a test can compare. A global test
 * environment, registered during static initialisation, creates the window, fills a temporary
 * folder with fixtures and then runs the start-up, whose console text is kept. Geometry goes from
 * a drawing function through OpenAL-free OpenGL feedback mode into world polygons, which can then
 * be paired into quads or measured. The matrix and pixel helpers work on the current context's
 * state, so they need a current window.
 */
#include "gl_support.h"

#include <GL/glu.h>
#include <GL/glut.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

#include "files.h"
#include "frame.h"
#include "glm_context.h"
#include "island.h"
#include "state.h"

std::string startupConsole;

const Rgb seaColour = {0, 0, 255};
const Rgb grassColour = {0, 255, 0};
const Rgb crackColour = {255, 0, 0};
const Rgb holeColour = {255, 255, 0};

// ---- The window, made once ----

void releaseCurrentContext();  // gl_context.cpp

namespace {

void drawNothing()
{
}

// The model library's drawing tests use a window of their own: every test
// starts with the game's window current.
class GameWindowCurrent : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { glutSetWindow(mainWindowId); }
};

class GameWindow : public ::testing::Environment {
public:
    void SetUp() override
    {
        // glutInit may rewrite the count and the argument array, so it gets modifiable locals with
        // the closing null pointer instead of the test program's own arguments.
        int argc = 1;
        char name[] = "test_gl";
        char *argv[] = {name, nullptr};
        glutInit(&argc, argv);
        // With a single buffer the drawing lands in the buffer that glReadPixels reads, so pixelAt
        // and readPixels need no buffer swap first.
        glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB | GLUT_DEPTH);
        glutInitWindowSize(windowWidth, windowHeight);
        glutInitWindowPosition(windowXPos, windowYPos);
        mainWindowId = glutCreateWindow("TREMORANT II: Plums and Quinces");
        glutDisplayFunc(drawNothing);
        keepDriverLoaded();
        ::testing::UnitTest::GetInstance()->listeners().Append(new GameWindowCurrent);

        data_ = new TempDir;
        writeWorldTextures(data_->path());
        // The fixtures have to be in place before mainInit, since the start-up runs in this folder
        // and loads them. Only mainInit's output is captured, so startupConsole holds nothing from
        // the window set-up.
        writeModels(data_->path());
        ::testing::internal::CaptureStdout();
        mainInit();
        startupConsole = ::testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        delete data_;
        data_ = nullptr;
        releaseCurrentContext();
    }

private:
    TempDir *data_ = nullptr;
};

::testing::Environment *const gameWindow = ::testing::AddGlobalTestEnvironment(new GameWindow);

} // namespace

// ---- Fixture files ----

void writeBmp(const std::string &path, int width, int height, const std::vector<unsigned char> &bgr)
{
    BmpFields fields;
    fields.width = width;
    fields.height = height;
    writeFile(path, bmpFile(fields, {}, bgr));
}

void writeSolidBmp(const std::string &path, int width, int height, Rgb colour)
{
    // BMP stores a pixel as blue, green, red. No row padding is added here: a 4-pixel fixture row
    // has 4 x 3 = 12 bytes, already a multiple of the four that BMP rows are aligned to.
    std::vector<unsigned char> bgr;
    for (int p = 0; p < width * height; p++) {
        bgr.push_back(colour.b);
        bgr.push_back(colour.g);
        bgr.push_back(colour.r);
    }
    writeBmp(path, width, height, bgr);
}

void writeWorldTextures(const std::string &dir, const std::string &skip)
{
    const struct {
        const char *file;
        Rgb colour;
    } textures[] = {
        {"watertile.bmp", seaColour},  {"grass.bmp", grassColour},   {"crack.bmp", crackColour},
        {"hole.bmp", holeColour},      {"lado1.bmp", {255, 0, 255}}, {"lado2.bmp", {0, 255, 255}},
        {"lado3.bmp", {255, 255, 255}}, {"lado4.bmp", {128, 128, 128}},
    };
    for (const auto &texture : textures) {
        if (skip != texture.file)
            writeSolidBmp(dir + "/" + texture.file, 4, 4, texture.colour);
    }
}

// One textured triangle per model, each spanning -1 to 1 in x and y at
// z = 0, so that loading (which centres and scales into that cube) keeps
// its corners, and each with its own corners, so that a drawn triangle
// tells which model it came from.
const ModelCorners modelCorners[5] = {
    {"ball.obj", {{{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}}}},
    {"qmark.obj", {{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}}},
    {"ball2.obj", {{{-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}}},
    {"arm.obj", {{{1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}}},
    {"arm2.obj", {{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}}},
};

void writeModels(const std::string &dir, const std::string &skip)
{
    // A 2 x 2 uncompressed 24-bit TGA, light grey.
    std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    // The 18 header bytes are followed by 2 x 2 pixels of 3 bytes, 12 in all. They are equal, so
    // neither channel nor row order matters.
    tga += std::string(12, (char)200);
    writeTextFile(dir + "/skin.tga", tga);
    writeTextFile(dir + "/skin.mtl", "newmtl skin\nKa 0.2 0.2 0.2\nKd 0.8 0.8 0.8\nKs 0 0 0\nmap_Kd skin.tga\n");
    for (const ModelCorners &model : modelCorners) {
        if (skip == model.file)
            continue;
        std::string obj = "mtllib skin.mtl\n";
        for (const Vec3 &v : model.corners)
            obj += "v " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + "\n";
        // OBJ indices count from 1: each corner takes the texture coordinate of its own number,
        // giving the three corners different coordinates.
        obj += "vt 0 0\nvt 1 0\nvt 0 1\ng body\nusemtl skin\nf 1/1 2/2 3/3\n";
        writeTextFile(dir + "/" + model.file, obj);
    }
}

void writeTextFile(const std::string &path, const std::string &text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

// ---- Matrices ----

Mat4 currentMatrix(GLenum which)
{
    Mat4 m;
    glGetDoublev(which, m.data());
    return m;
}

// Element (row, column) sits at index 4 * column + row, so the translation is m[12] to m[14]. The
// fourth coordinate is not computed, which suits modelview matrices but not a perspective
// projection.
Vec3 transformPoint(const Mat4 &m, const Vec3 &p)
{
    Vec3 r;
    for (int row = 0; row < 3; row++)
        r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    return r;
}

// The transpose stands in for the inverse, which holds only while the matrix has no scaling. A
// view that merely translates by (0, 0, -5) gives the eye (0, 0, 5).
Vec3 eyeOfView(const Mat4 &m)
{
    Vec3 eye;
    for (int col = 0; col < 3; col++)
        eye[col] = -(m[4 * col] * m[12] + m[4 * col + 1] * m[13] + m[4 * col + 2] * m[14]);
    return eye;
}

GLint stackDepth(GLenum which)
{
    GLint depth = 0;
    glGetIntegerv(which, &depth);
    return depth;
}

// ---- Geometry ----

namespace {

// The viewport is twice FEEDBACK_HALF wide, so one world unit covers one window unit. Changing one
// of the two constants alone would scale the captured positions.
const int FEEDBACK_VIEWPORT = 1000;
const double FEEDBACK_HALF = 500.0;
// x, y, z, colour (4), texture coordinates (4) per vertex.
const int FEEDBACK_VERTEX = 11;

WorldVertex worldVertexOf(const GLfloat *v)
{
    WorldVertex w;
    // Undoes the projection of captureWorldGeometry: window x 510 is world x 10. Depth runs from 0
    // at z = 500 to 1 at z = -500, hence the reversed sign; this assumes the default depth range.
    w.position = {v[0] - FEEDBACK_HALF, v[1] - FEEDBACK_HALF, FEEDBACK_HALF * (1.0 - 2.0 * v[2])};
    w.s = v[7] / v[10];
    w.t = v[8] / v[10];
    return w;
}

std::vector<WorldPolygon> parseFeedback(const std::vector<GLfloat> &buffer, int size)
{
    std::vector<WorldPolygon> polygons;
    int at = 0;
    while (at < size) {
        // Each record is a token, a corner count and that many vertices of 11 floats. Points,
        // lines and bitmaps are laid out differently, so another token stops the parse rather than
        // throwing it out of step.
        GLfloat token = buffer[at++];
        if (token != GL_POLYGON_TOKEN)
            throw std::runtime_error("unexpected feedback token");
        int corners = (int)buffer[at++];
        WorldPolygon polygon;
        for (int c = 0; c < corners; c++, at += FEEDBACK_VERTEX)
            polygon.push_back(worldVertexOf(&buffer[at]));
        polygons.push_back(polygon);
    }
    return polygons;
}

} // namespace

std::vector<WorldPolygon> captureWorldGeometry(const std::function<void()> &draw)
{
    // Kept between calls to avoid allocating about a million floats each time. A triangle takes 2
    // + 3 x 11 = 35 of them, so nearly 30,000 triangles fit.
    static std::vector<GLfloat> buffer(1 << 20);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-FEEDBACK_HALF, FEEDBACK_HALF, -FEEDBACK_HALF, FEEDBACK_HALF, -FEEDBACK_HALF, FEEDBACK_HALF);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, FEEDBACK_VIEWPORT, FEEDBACK_VIEWPORT);

    // OpenGL requires the buffer to be set before feedback mode is entered. Leaving the mode
    // returns the number of floats written, or a negative number if they did not fit.
    glFeedbackBuffer((GLsizei)buffer.size(), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    int size = glRenderMode(GL_RENDER);

    // The viewport and both matrix stacks are restored before the size is checked, so an overflow
    // reported by exception does not disturb later tests.
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (size < 0)
        throw std::runtime_error("feedback buffer too small");
    return parseFeedback(buffer, size);
}

// The tolerance absorbs the rounding of positions that passed through single-precision window
// coordinates.
static bool samePosition(const Vec3 &a, const Vec3 &b)
{
    for (int c = 0; c < 3; c++) {
        if (std::abs(a[c] - b[c]) > 1e-3)
            return false;
    }
    return true;
}

std::vector<WorldPolygon> quadsOf(const std::vector<WorldPolygon> &triangles)
{
    if (triangles.size() % 2 != 0)
        throw std::runtime_error("odd number of triangles");
    std::vector<WorldPolygon> quads;
    // Relies on the two triangles of a quad being neighbours in the list. The quad is the first
    // triangle plus the second's one new corner, so (a, b, d) and (b, c, d) give a, b, d, c: the
    // corners need not follow the outline.
    for (size_t n = 0; n < triangles.size(); n += 2) {
        WorldPolygon quad = triangles[n];
        for (const WorldVertex &v : triangles[n + 1]) {
            bool known = false;
            for (const WorldVertex &q : quad)
                known = known || samePosition(q.position, v.position);
            if (!known)
                quad.push_back(v);
        }
        // A repeated triangle leaves 3 corners and a pair without a common edge gives 5 or 6, so
        // both are rejected.
        if (triangles[n].size() != 3 || triangles[n + 1].size() != 3 || quad.size() != 4)
            throw std::runtime_error("two triangles that do not make a quad");
        quads.push_back(quad);
    }
    return quads;
}

Box boundsOf(const WorldPolygon &polygon)
{
    // Starting from the first corner keeps the origin out of the box; an empty polygon makes at(0)
    // throw.
    Box box = {polygon.at(0).position, polygon.at(0).position};
    for (const WorldVertex &v : polygon) {
        for (int c = 0; c < 3; c++) {
            box.low[c] = std::min(box.low[c], v.position[c]);
            box.high[c] = std::max(box.high[c], v.position[c]);
        }
    }
    return box;
}

// ---- Pixels ----

void clearWindow()
{
    glViewport(0, 0, windowWidth, windowHeight);
    // glClear is limited by an enabled scissor test, not by the viewport, so a small box left by
    // earlier drawing would leave old pixels standing.
    glScissor(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void pushPixelProjection()
{
    // Each call needs its popPixelProjection: OpenGL guarantees a projection stack of only two
    // entries, so nested calls may overflow it.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, windowWidth, 0, windowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void popPixelProjection()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

Rgb pixelAt(int x, int y)
{
    unsigned char p[3];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

std::vector<unsigned char> readPixels(int width, int height)
{
    std::vector<unsigned char> pixels((size_t)width * height * 3);
    glFinish();
    // The default alignment of 4 would pad rows: at width 5 a row of 15 bytes would take 16 and
    // the image would outgrow the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::array<double, 2> projectToWindow(const Vec3 &world)
{
    // Under pushPixelProjection and a full-window viewport, (10, 20, 0) comes back as (10, 20). As
    // in pixelAt, y counts from the bottom.
    Mat4 modelview = currentMatrix(GL_MODELVIEW_MATRIX);
    Mat4 projection = currentMatrix(GL_PROJECTION_MATRIX);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    double x, y, z;
    gluProject(world[0], world[1], world[2], modelview.data(), projection.data(), viewport, &x, &y, &z);
    return {x, y};
}

// Model drawing under a real context: what reaches OpenGL is captured in
// feedback mode, the state left behind is read back.
#include "../glm/glm_fixtures.h"
#include "glm_context.h"
#include "island.h"

#include <functional>
#include <gtest/gtest.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Compared with ==, so the order of the triangles, the order of their corners and the exact float
// values all count.
typedef std::vector<std::vector<float>> Triangles; // x, y of three corners each

// The triangles drawn by draw, in object coordinates (identity matrices).
static Triangles capture(const std::function<void()> &draw)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The corner x = -0.5 reaches the buffer as 0.5 and comes back as -0.5 once 1 is taken off;
    // the model uses only binary fractions, so exact comparison holds.
    glViewport(0, 0, 2, 2); // window coordinate = object coordinate + 1
    static GLfloat buffer[4096];
    // OpenGL takes the buffer only before feedback mode is entered, and writes to it until the
    // mode is left. One triangle needs 11 floats, so 372 of them fit.
    glFeedbackBuffer(4096, GL_3D, buffer);
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode gives the number of floats written, or a negative number on overflow;
    // the loop then does not run and the result is an empty list.
    GLint size = glRenderMode(GL_RENDER);
    Triangles triangles;
    // One record is the token, the corner count and x, y, z for each corner: 2 + 3 * 3 = 11 floats
    // for a triangle.
    for (GLint i = 0; i < size;) {
        EXPECT_EQ(buffer[i], (GLfloat)GL_POLYGON_TOKEN);
        int corners = (int)buffer[i + 1];
        EXPECT_EQ(corners, 3);
        std::vector<float> t;
        for (int c = 0; c < corners; c++) {
            t.push_back(buffer[i + 2 + 3 * c] - 1.0f);
            t.push_back(buffer[i + 2 + 3 * c + 1] - 1.0f);
        }
        triangles.push_back(t);
        i += 2 + 3 * corners;
    }
    return triangles;
}

static const Triangles lowFirst = {{-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, -0.25f}};
// Shares its first edge with lowFirst, but its third corner lies on y = 0, which the clip test
// needs.
static const Triangles lowSecond = {{-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.0f}};
static const Triangles high = {{-0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f}};

// Keeps the order of the parts, since that order is the drawing order under test.
static Triangles join(std::initializer_list<Triangles> parts)
{
    Triangles all;
    for (const Triangles &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class GlmDraw : public testing::Test {
protected:
    TempDir dir;
    BoxRecorder boxes;
    GLMmodel *model = nullptr;

    void SetUp() override
    {
        // The context must be current before the model is read, because reading the material
        // library makes a texture of wood.tga.
        makeGlmContextCurrent();
        writeBytes("wood.tga", tgaFile(2, 2, 2, 24, std::vector<unsigned char>(12, 200)));
        writeFile("draw.mtl", "newmtl plain\nKd 0.1 0.2 0.3\nKa 0.05 0.06 0.07\nNs 500\n"
                              "newmtl wood\nKd 0.4 0.5 0.6\nmap_Kd wood.tga\n");
        // Two faces are untextured and one is textured. The two low faces end on different normals
        // and texture coordinates, so the current values left by a draw tell which face came last.
        model = readText("mtllib draw.mtl\n"
                         "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0 -0.25 0\nv -0.5 0.5 0\nv 0.5 0.5 0\nv 0 0 0\n"
                         "vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nvn 0 1 0\n"
                         "g low\nusemtl plain\nf 1/1/1 2/2/1 3/3/2\nf 1/1/1 2/2/1 6/3/1\n"
                         "g high\nusemtl wood\nf 4/1/1 5/2/1 6/3/1\n");
        // A fatal failure in SetUp keeps the test body from running on a null model.
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override
    {
        glmDelete(model);
    }
};

TEST_F(GlmDraw, DrawsEveryGroupInListOrder)
{
    // The group read last is drawn first, while the faces inside a group keep their file order.
    EXPECT_EQ(capture([&] { glmDraw(model, GLM_NONE); }), join({high, lowFirst, lowSecond}));
}

TEST_F(GlmDraw, GroupFilterDrawsOnlyThatGroupButStillSetsState)
{
    // The stored group name keeps the blank after "g", and the filter must match it exactly: "low"
    // finds nothing.
    EXPECT_EQ(capture([&] { glmDraw(model, GLM_NONE, " low"); }), join({lowFirst, lowSecond}));
    EXPECT_EQ(capture([&] { glmDraw(model, GLM_NONE, "low"); }), Triangles{});
    // Both switches start opposite to what the draw should leave, so the checks prove that it set
    // them even with no group matched.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    EXPECT_EQ(capture([&] { glmDraw(model, GLM_TEXTURE | GLM_MATERIAL, "none"); }), Triangles{});
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(GlmDraw, ClipDrawsOnlyTrianglesStrictlyBelowThePlane)
{
    // The plane is y = 0 and a triangle is drawn only when all its corners lie below it. lowFirst
    // tops out at -0.25 and passes; lowSecond touches 0 and is left out.
    const double plane[4] = {0, 1, 0, 0};
    CaptureStdout();
    EXPECT_EQ(capture([&] { glmDrawClip(model, GLM_TEXTURE, plane); }), lowFirst);
    EXPECT_EQ(GetCapturedStdout(), ""); // no texture warning in the clipped drawing
    GLint environment;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_REPLACE);
    // Here z - 0.5 is -0.5 at every corner, so the whole model lies below the plane and is drawn.
    const double behind[4] = {0, 0, 1, -0.5};
    EXPECT_EQ(capture([&] { glmDrawClip(model, GLM_NONE, behind); }), join({high, lowFirst, lowSecond}));
}

static std::vector<float> materialOf(GLenum face, GLenum what)
{
    GLfloat values[4];
    glGetMaterialfv(face, what, values);
    // Shininess is a single number; the other three floats are then never written and must not be
    // read.
    return std::vector<float>(values, values + (what == GL_SHININESS ? 1 : 4));
}

TEST_F(GlmDraw, GameModeLeavesTheLastGroupsMaterialAndTexture)
{
    glmFacetNormals(model);
    glEnable(GL_COLOR_MATERIAL);
    // The untextured group "low" warns once per triangle, on one line.
    const std::string warning = "Warning: GLM_TEXTURE este on dar nu este setata nici o textura in material!";
    CaptureStdout();
    capture([&] { glmDraw(model, GLM_SMOOTH | GLM_TEXTURE | GLM_MATERIAL); });
    EXPECT_EQ(GetCapturedStdout(), warning + warning);
    // The empty group "default" comes last, with the default material.
    EXPECT_EQ(materialOf(GL_FRONT, GL_DIFFUSE), (std::vector<float>{0.8f, 0.8f, 0.8f, 1.0f}));
    EXPECT_EQ(materialOf(GL_FRONT, GL_SHININESS), (std::vector<float>{65.0f}));

    CaptureStdout();
    // With the filter on, "plain" is the last material set, so the state read below is that of the
    // mtl file and not of the default material.
    capture([&] { glmDraw(model, GLM_SMOOTH | GLM_TEXTURE | GLM_MATERIAL, " low"); });
    EXPECT_EQ(GetCapturedStdout(), warning + warning);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint environment, bound;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // An untextured material leaves texture 0 bound, not the image of another group.
    EXPECT_EQ(bound, 0);
    // Diffuse is read from the back face and ambient from the front, so both faces must get the
    // material. The file gives three numbers; the alpha of 1 is added.
    EXPECT_EQ(materialOf(GL_BACK, GL_DIFFUSE), (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(materialOf(GL_FRONT, GL_AMBIENT), (std::vector<float>{0.05f, 0.06f, 0.07f, 1.0f}));
    // The library has no Ks line for "plain", which leaves black.
    EXPECT_EQ(materialOf(GL_FRONT, GL_SPECULAR), (std::vector<float>{0, 0, 0, 1}));
    // Ns 500 of 1000 becomes half of OpenGL's limit of 128.
    EXPECT_EQ(materialOf(GL_FRONT, GL_SHININESS), (std::vector<float>{64.0f}));
    GLfloat normal[3], texcoord[4];
    // The last corner sent is 6/3/1: normal 1 is (0, 0, 1) and texture coordinate 3 is (0, 1). The
    // first low face would have left normal 2, (0, 1, 0).
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(std::vector<float>(normal, normal + 3), (std::vector<float>{0, 0, 1}));
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texcoord);
    EXPECT_EQ(std::vector<float>(texcoord, texcoord + 2), (std::vector<float>{0, 1}));

    capture([&] { glmDraw(model, GLM_TEXTURE, " high"); });
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, model->textures[0].id);
    // Without this, two zeros would pass the comparison above.
    EXPECT_NE(bound, 0);
}

TEST_F(GlmDraw, ColourModeSetsTheCurrentColour)
{
    glDisable(GL_COLOR_MATERIAL);
    capture([&] { glmDraw(model, GLM_COLOR, " high"); });
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The diffuse colour of "wood" is sent as the current colour.
    EXPECT_EQ(std::vector<float>(colour, colour + 3), (std::vector<float>{0.4f, 0.5f, 0.6f}));
}

TEST_F(GlmDraw, FlatModeSendsTheFacetNormal)
{
    // " high" runs clockwise; turned over it faces +z.
    glmReverseWinding(model);
    // Must follow the reversal, because a facet normal comes from the order of the corners.
    glmFacetNormals(model);
    // A normal no facet here has, so a draw that sends none cannot pass.
    glNormal3f(1, 1, 1);
    capture([&] { glmDraw(model, GLM_FLAT, " high"); });
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(std::vector<float>(normal, normal + 3), (std::vector<float>{0, 0, 1}));
}

TEST_F(GlmDraw, WarningsForWhatTheModelLacks)
{
    // Positions and one face only, so each mode asked of it lacks its data.
    GLMmodel *bare = readText("v 0 0 0\nv 0.5 0 0\nv 0 0.5 0\nf 1 2 3\n", "bare.obj");
    const std::string prefix = "glmDraw() warning: ";
    struct Case {
        GLMmodel *m;
        GLuint mode;
        std::string printed;
    } cases[] = {
        {bare, GLM_FLAT, prefix + "flat render mode requested with no facet normals defined.\n"},
        {bare, GLM_SMOOTH, prefix + "smooth render mode requested with no normals defined.\n"},
        {bare, GLM_TEXTURE, prefix + "texture render mode requested with no texture coordinates defined.\n"},
        {bare, GLM_COLOR, prefix + "color render mode requested with no materials defined.\n"},
        {bare, GLM_MATERIAL, prefix + "material render mode requested with no materials defined.\n"},
        {model, GLM_SMOOTH | GLM_FLAT,
         prefix + "flat render mode requested and smooth render mode requested (using smooth).\n"},
        {model, GLM_COLOR | GLM_MATERIAL,
         prefix + "color and material render mode requested using only material mode.\n"},
        {model, GLM_SMOOTH | GLM_MATERIAL, ""},
    };
    // Gives the model facet normals, so the smooth and flat case warns only of the clash between
    // the two.
    glmFacetNormals(model);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        CaptureStdout();
        Triangles drawn = capture([&] { glmDraw(c.m, c.mode); });
        EXPECT_EQ(GetCapturedStdout(), c.printed);
        EXPECT_EQ(drawn.size(), c.m->numtriangles); // drawn all the same
    }
    // Nothing is remembered: the same warning every time.
    CaptureStdout();
    glmDraw(bare, GLM_SMOOTH);
    glmDraw(bare, GLM_SMOOTH);
    EXPECT_EQ(GetCapturedStdout(), cases[1].printed + cases[1].printed);
    // The fixture frees only its own model.
    glmDelete(bare);
}

TEST_F(GlmDraw, ListReplaysTheSameGeometry)
{
    Triangles direct = capture([&] { glmDraw(model, GLM_SMOOTH); });
    GLuint list = glmList(model, GLM_SMOOTH);
    EXPECT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    // Feedback mode records what a display list executes just as it does direct calls, so the two
    // captures can be compared.
    EXPECT_EQ(capture([&] { glCallList(list); }), direct);
    glDeleteLists(list, 1);
}

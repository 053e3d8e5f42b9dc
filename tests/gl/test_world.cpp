// Sky walls, sea and floor, counted and placed through feedback mode.
#include <GL/gl.h>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include "gl_support.h"
#include "island.h"
#include "state.h"
#include "textures.h"
#include "world.h"

namespace {

struct Corner {
    double s, t;
    Vec3 position;
};

// The quad holds exactly these corners, each with its texture coordinates.
void expectCorners(const WorldPolygon &quad, const std::vector<Corner> &corners)
{
    ASSERT_EQ(corners.size(), quad.size());
    for (const Corner &corner : corners) {
        bool found = false;
        for (const WorldVertex &v : quad) {
            bool samePlace = std::abs(v.position[0] - corner.position[0]) < 1e-3 &&
                             std::abs(v.position[1] - corner.position[1]) < 1e-3 &&
                             std::abs(v.position[2] - corner.position[2]) < 1e-3;
            if (samePlace) {
                found = true;
                EXPECT_NEAR(corner.s, v.s, 1e-6);
                EXPECT_NEAR(corner.t, v.t, 1e-6);
            }
        }
        EXPECT_TRUE(found) << "no corner at " << corner.position[0] << ", " << corner.position[1] << ", "
                           << corner.position[2];
    }
}

// The tile pattern of sea and floor: s is 1 at the low-x edge, t is 1 at the low-z edge.
std::vector<Corner> tileCorners(double x0, double x1, double y, double z0, double z1)
{
    return {{1, 0, {x0, y, z1}}, {0, 0, {x1, y, z1}}, {0, 1, {x1, y, z0}}, {1, 1, {x0, y, z0}}};
}

TEST(Skybox, FourWallsAtTheirPlacesWithTheirTextureCoordinates)
{
    auto quads = quadsOf(captureWorldGeometry(renderSkybox));
    ASSERT_EQ(4u, quads.size());
    expectCorners(quads[0], {{1, 1, {400, 400, 390}}, {0, 1, {-400, 400, 390}},
                             {0, 0, {-400, -400, 390}}, {1, 0, {400, -400, 390}}});
    expectCorners(quads[1], {{0, 1, {390, 400, -400}}, {1, 1, {390, 400, 400}},
                             {1, 0, {390, -400, 400}}, {0, 0, {390, -400, -400}}});
    expectCorners(quads[2], {{0, 1, {-400, 400, -390}}, {1, 1, {400, 400, -390}},
                             {1, 0, {400, -400, -390}}, {0, 0, {-400, -400, -390}}});
    expectCorners(quads[3], {{0, 1, {-390, 400, -400}}, {1, 1, {-390, 400, 400}},
                             {1, 0, {-390, -400, 400}}, {0, 0, {-390, -400, -400}}});
}

// 1600 tiles of 10 x 10 at y = -5, covering -200 to 200 once each.
TEST(Sea, SixteenHundredTilesAtMinusFiveFromMinus200To200)
{
    auto quads = quadsOf(captureWorldGeometry(renderWater));
    ASSERT_EQ(1600u, quads.size());
    std::set<std::pair<int, int>> tiles;
    for (const WorldPolygon &quad : quads) {
        Box box = boundsOf(quad);
        int a = (int)std::lround((box.low[0] + 200) / 10);
        int b = (int)std::lround((box.low[2] + 200) / 10);
        ASSERT_TRUE(a >= 0 && a < 40 && b >= 0 && b < 40);
        tiles.insert({a, b});
        double x0 = -200 + 10.0 * a, z0 = -200 + 10.0 * b;
        expectCorners(quad, tileCorners(x0, x0 + 10, -5, z0, z0 + 10));
    }
    EXPECT_EQ(1600u, tiles.size());
}

class FloorTest : public ::testing::Test {
protected:
    void TearDown() override { startIsland({}); }
};

// Grass, crack and hole cells, resting and sinking, each drawn once at its
// height in the pass of its texture; water draws nothing.
TEST_F(FloorTest, OneSquarePerNonWaterCellAtItsHeight)
{
    startIsland({});
    const struct {
        int row, column, code;
        float height;
    } cells[] = {
        {0, 0, GROUND_GRASS, 0},          {19, 0, GROUND_GRASS, 0},       {3, 7, GROUND_SINKING_GRASS, -3},
        {19, 19, GROUND_CRACK, 0},        {5, 5, GROUND_SINKING_CRACK, -0.4f},
        {2, 9, GROUND_HOLE, 0},           {0, 19, GROUND_SINKING_HOLE, -1.5f},
    };
    for (const auto &cell : cells) {
        lowerGrid[cell.row][cell.column] = cell.code;
        heightGrid[cell.row][cell.column] = cell.height;
    }
    heightGrid[10][10] = -2;  // water, however low, draws nothing

    auto quads = quadsOf(captureWorldGeometry(renderFloor));
    // Pass order: grass, crack, hole; row by row within a pass.
    const int order[] = {0, 2, 1, 4, 3, 6, 5};
    ASSERT_EQ(7u, quads.size());
    for (int n = 0; n < 7; n++) {
        const auto &cell = cells[order[n]];
        SCOPED_TRACE(testing::Message() << "cell " << cell.row << ", " << cell.column);
        double x = 4.0 * cell.row, z = 4.0 * cell.column;
        expectCorners(quads[n], tileCorners(x - 2, x + 2, cell.height, z - 2, z + 2));
    }
}

TEST_F(FloorTest, AllWaterDrawsNoFloor)
{
    startIsland({});
    EXPECT_TRUE(captureWorldGeometry(renderFloor).empty());
}

TEST_F(FloorTest, FixtureIslandDrawsOneSquarePerLandCell)
{
    startIsland({"~..~",
                 ".OX#",
                 "P..E"});
    EXPECT_EQ(10u, quadsOf(captureWorldGeometry(renderFloor)).size());
}

// Each leaves the matrix and its stack as it found them, type disabled,
// smooth shading and a modulated texture environment.
TEST(WorldState, EachRoutineRestoresTheMatrixAndDisablesType)
{
    startIsland({"P.O.X.E"});
    const struct {
        const char *name;
        void (*draw)();
    } routines[] = {{"renderSkybox", renderSkybox}, {"renderWater", renderWater}, {"renderFloor", renderFloor}};
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (const auto &routine : routines) {
        SCOPED_TRACE(routine.name);
        glLoadIdentity();
        glTranslatef(3, -2, 7);
        glRotatef(33, 1, 2, 0);
        Mat4 before = currentMatrix(GL_MODELVIEW_MATRIX);
        GLint depth = stackDepth(GL_MODELVIEW_STACK_DEPTH);
        glShadeModel(GL_FLAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBindTexture(type, texture);
        routine.draw();
        EXPECT_EQ(before, currentMatrix(GL_MODELVIEW_MATRIX));
        EXPECT_EQ(depth, stackDepth(GL_MODELVIEW_STACK_DEPTH));
        EXPECT_FALSE(glIsEnabled(type));
        GLint value;
        glGetIntegerv(GL_SHADE_MODEL, &value);
        EXPECT_EQ(GL_SMOOTH, value);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
        EXPECT_EQ(GL_MODULATE, value);
    }
    glPopMatrix();
    startIsland({});
}

} // namespace

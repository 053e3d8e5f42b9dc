// Obstacles and characters: where each model draw lands, read back through
// feedback mode, and the start-up's models line and its failure.
#include <GL/gl.h>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "actors.h"
#include "child.h"
#include "gl_support.h"
#include "island.h"
#include "state.h"

namespace {

enum { SELF, BOX, ENEMY, SELF_ARM, ENEMY_ARM };

// A placement as the table of the drawing gives it: translate, rotate about
// y by an angle in degrees, translate again, scale; applied right to left.
struct Placement {
    Vec3 move;
    double degrees;
    Vec3 offset;
    double scale;
};

Vec3 place(const Placement &p, const Vec3 &v)
{
    double a = p.degrees * M_PI / 180.0;
    Vec3 local = {p.offset[0] + p.scale * v[0], p.offset[1] + p.scale * v[1], p.offset[2] + p.scale * v[2]};
    return {p.move[0] + std::cos(a) * local[0] + std::sin(a) * local[2], p.move[1] + local[1],
            p.move[2] - std::sin(a) * local[0] + std::cos(a) * local[2]};
}

struct Draw {
    int model;
    Placement placement;
};

// The triangles are, in order, the one triangle of each expected draw.
void expectDraws(const std::vector<WorldPolygon> &triangles, const std::vector<Draw> &draws)
{
    ASSERT_EQ(draws.size(), triangles.size());
    for (size_t n = 0; n < draws.size(); n++) {
        SCOPED_TRACE(testing::Message() << "draw " << n << ", model " << modelCorners[draws[n].model].file);
        ASSERT_EQ(3u, triangles[n].size());
        for (int c = 0; c < 3; c++) {
            Vec3 expected = place(draws[n].placement, modelCorners[draws[n].model].corners[c]);
            for (int axis = 0; axis < 3; axis++)
                EXPECT_NEAR(expected[axis], triangles[n][c].position[axis], 2e-3) << "corner " << c;
        }
    }
}

class ActorsTest : public ::testing::Test {
protected:
    void TearDown() override { startIsland({}); }
};

// One box per obstacle cell, 1.5 times the model, 1.5 above its cell and
// sinking with it; the other object codes draw nothing.
TEST_F(ActorsTest, OneBoxOverEveryObstacleCell)
{
    startIsland({"#..#E", ".OX..", "P.#.#"});
    heightGrid[2][3] = -2.0f;
    heightGrid[0][2] = -0.4f;
    const struct {
        int row, column;
    } boxes[] = {{0, 2}, {0, 4}, {2, 0}, {2, 3}};
    std::vector<Draw> draws;
    for (const auto &box : boxes) {
        Vec3 centre = {4.0 * box.row, 1.5 + heightGrid[box.row][box.column], 4.0 * box.column};
        draws.push_back({BOX, {centre, 0, {0, 0, 0}, 1.5}});
    }
    Mat4 before = currentMatrix(GL_MODELVIEW_MATRIX);
    GLint depth = stackDepth(GL_MODELVIEW_STACK_DEPTH);
    expectDraws(captureWorldGeometry(renderObstacles), draws);
    EXPECT_EQ(before, currentMatrix(GL_MODELVIEW_MATRIX));
    EXPECT_EQ(depth, stackDepth(GL_MODELVIEW_STACK_DEPTH));

    startIsland({"P.O.X.E"});
    EXPECT_TRUE(captureWorldGeometry(renderObstacles).empty());
}

// Body, front copy and two arms; the body turned 180 degrees further than
// the arms, the centre one unit above the feet's resting height.
TEST_F(ActorsTest, PlayerIsFourModelDrawsAtTheirPlacements)
{
    startIsland({"P"});
    const struct {
        float x, y, z, heading;
    } players[] = {{8, 1.02f, 12, 0}, {20, -3.98f, 4, 30}, {0, 1.02f, 0, -450}};
    for (const auto &p : players) {
        SCOPED_TRACE(testing::Message() << "heading " << p.heading << ", feet at " << p.y);
        posX = p.x;
        posY = p.y;
        posZ = p.z;
        roty = p.heading;
        Vec3 centre = {p.x, 1.0 + (p.y - 1.02), p.z};
        expectDraws(captureWorldGeometry(renderSelf),
                    {{SELF, {centre, 180.0 - p.heading, {0, 0, 0}, 1}},
                     {SELF, {centre, 180.0 - p.heading, {0, 0.6, 0.8}, 0.2}},
                     {SELF_ARM, {centre, -p.heading, {-0.5, 0.5, -0.5}, 0.5}},
                     {SELF_ARM, {centre, -p.heading, {0.5, 0.5, -0.5}, 0.5}}});
    }
}

// Three draws for each living enemy, body and arms turned by minus its heading.
TEST_F(ActorsTest, EachLivingEnemyIsThreeModelDraws)
{
    startIsland({});
    const struct {
        int alive;
        float x, y, z, heading;
    } enemies[] = {{1, 4, 1.02f, 8, 90}, {0, 12, 1.02f, 12, 0}, {1, 16, -1.5f, 0, 270}, {0, 0, 1.02f, 0, 0}};
    std::vector<Draw> draws;
    for (int slot = 0; slot < 4; slot++) {
        const auto &e = enemies[slot];
        enemyAlive[slot] = e.alive;
        posXenemy[slot] = e.x;
        posYenemy[slot] = e.y;
        posZenemy[slot] = e.z;
        rotYenemy[slot] = e.heading;
        if (!e.alive)
            continue;
        Vec3 centre = {e.x, 1.0 + (e.y - 1.02), e.z};
        draws.push_back({ENEMY, {centre, -e.heading, {0, 0, 0}, 1}});
        draws.push_back({ENEMY_ARM, {centre, -e.heading, {-0.5, 0.5, -0.5}, 0.5}});
        draws.push_back({ENEMY_ARM, {centre, -e.heading, {0.5, 0.5, -0.5}, 0.5}});
    }
    Mat4 before = currentMatrix(GL_MODELVIEW_MATRIX);
    expectDraws(captureWorldGeometry(renderAllEnemies), draws);
    EXPECT_EQ(before, currentMatrix(GL_MODELVIEW_MATRIX));

    for (int slot = 0; slot < 4; slot++)
        enemyAlive[slot] = 0;
    EXPECT_TRUE(captureWorldGeometry(renderAllEnemies).empty());
}

TEST_F(ActorsTest, CharactersLeaveTheMatrixAsFound)
{
    startIsland({"P.E.E"});
    roty = 70;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glRotatef(40, 0, 1, 1);
    Mat4 before = currentMatrix(GL_MODELVIEW_MATRIX);
    GLint depth = stackDepth(GL_MODELVIEW_STACK_DEPTH);
    renderSelf();
    renderAllEnemies();
    renderObstacles();
    EXPECT_EQ(before, currentMatrix(GL_MODELVIEW_MATRIX));
    EXPECT_EQ(depth, stackDepth(GL_MODELVIEW_STACK_DEPTH));
    glPopMatrix();
}

std::string readWhole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game itself, started in a folder where one model is missing: the
// textures load, then the reader's message ends the program with status 1
// before the models line.
TEST(Models, MissingModelEndsTheGameWithTheReadersMessage)
{
    TempDir dir;
    writeWorldTextures(dir.path());
    writeModels(dir.path(), "ball2.obj");
    Child game([&] {
        int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // The game's GL driver is unloaded before a leak check could name its blocks.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        execl(GAME_BINARY, GAME_BINARY, (char *)nullptr);
    });
    EXPECT_EQ(1, game.waitForExit(60));
    EXPECT_EQ("glmReadOBJ() failed: can't open data file \"ball2.obj\".\n", readWhole("err.txt"));
    std::string out = readWhole("out.txt");
    EXPECT_NE(std::string::npos, out.find("TEXTURA DO LADO 4..............OK"));
    EXPECT_EQ(std::string::npos, out.find("MODELOS"));
}

} // namespace

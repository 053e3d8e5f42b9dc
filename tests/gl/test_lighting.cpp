// The start-up lights, fixed in eye space, and the fog operation.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "camera.h"
#include "frame.h"
#include "gl_support.h"
#include "island.h"
#include "lighting.h"
#include "scene.h"
#include "state.h"

namespace {

// Checks the fixed-function light and fog state by reading it back from GL, and compares ground
// pixels seen from two camera positions. The light function fetches one parameter, and
// expectLightPositionsOfTheStartUpView checks the two positions for both the start-up test and the
// test that plays frames first. The tests share GL state and the game's globals, so those that
// change camMode or the fog switch put it back themselves.
std::array<GLfloat, 4> light(GLenum which, GLenum parameter)
{
    // Attenuation queries write one element only, so callers read [0] and the rest stay at -1.
    std::array<GLfloat, 4> value = {-1, -1, -1, -1};
    glGetLightfv(which, parameter, value.data());
    return value;
}

void expectLightPositionsOfTheStartUpView()
{
    // Start-up eye (0, 2.04, 0) looking toward -Z: world (0, 30, 0) lies 27.96 above it.
    std::array<GLfloat, 4> direction = light(GL_LIGHT0, GL_POSITION);
    std::array<GLfloat, 4> point = light(GL_LIGHT2, GL_POSITION);
    // With w = 0 the light is a direction, which the eye's height cannot shift: it stays 30. The
    // point has w = 1 and loses the height, 30 - 2.04 = 27.96.
    const GLfloat expectedDirection[] = {0, 30, 0, 0};
    const GLfloat expectedPoint[] = {0, 27.96f, 0, 1};
    for (int c = 0; c < 4; c++) {
        EXPECT_NEAR(expectedDirection[c], direction[c], 1e-4) << c;
        EXPECT_NEAR(expectedPoint[c], point[c], 1e-4) << c;
    }
}

TEST(Lighting, StartUpLightsAsDescribed)
{
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));

    typedef std::array<GLfloat, 4> Four;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Four{0.001f, 0.001f, 0.001f, 1.0f}), light(GL_LIGHT0, GL_AMBIENT));
    EXPECT_EQ((Four{0, 0, 0, 0}), light(GL_LIGHT0, GL_DIFFUSE));
    EXPECT_EQ((Four{0, 0, 0, 0}), light(GL_LIGHT0, GL_SPECULAR));
    EXPECT_EQ((Four{0, 0, 0, 0}), light(GL_LIGHT2, GL_AMBIENT));
    EXPECT_EQ((Four{1, 1, 1, 1}), light(GL_LIGHT2, GL_DIFFUSE));
    EXPECT_EQ((Four{1, 1, 1, 1}), light(GL_LIGHT2, GL_SPECULAR));
    EXPECT_FLOAT_EQ(1.0f, light(GL_LIGHT2, GL_CONSTANT_ATTENUATION)[0]);
    // With these factors the light at distance d is scaled by 1 / (1 + 0.02 d), about 0.64 at
    // 27.96 units.
    EXPECT_FLOAT_EQ(0.02f, light(GL_LIGHT2, GL_LINEAR_ATTENUATION)[0]);
    EXPECT_FLOAT_EQ(0.0f, light(GL_LIGHT2, GL_QUADRATIC_ATTENUATION)[0]);
    expectLightPositionsOfTheStartUpView();
}

// The positions were given once, under the start-up view; play frames with
// other cameras and a reshape do not move them in eye space.
TEST(Lighting, PositionsStayFixedInEyeSpace)
{
    startIsland({"..P..", "..E.."});
    for (int mode = 0; mode < 3; mode++) {
        camMode = mode;
        clearWindow();
        renderScene();
        renderMinimap();
    }
    onWindowReshape(640, 480);
    onWindowReshape(880, 660);
    expectLightPositionsOfTheStartUpView();
    camMode = 0;
}

// The same piece of ground at the same place relative to the camera looks
// the same wherever the camera stands: the lights move with it.
TEST(Lighting, GroundLooksTheSameFromAnyCameraPosition)
{
    Island island(12, std::string(12, '.'));
    camMode = 2;
    Rgb seen[2];
    const int cells[2][2] = {{3, 3}, {7, 8}};
    for (int n = 0; n < 2; n++) {
        startIsland(island);
        // Both positions are whole cells of 4 units, so the sampled point hits the same spot of a
        // tile: x = 18 and 34 both leave 2 over a multiple of 4, z = 17 and 37 both leave 1.
        posX = 4.0f * cells[n][0];
        posZ = 4.0f * cells[n][1];
        clearWindow();
        renderScene();
        auto at = projectToWindow({posX + 6.0, 0.0, posZ + 5.0});
        seen[n] = pixelAt((int)at[0], (int)at[1]);
    }
    // Two black pixels would also match, so the ground must first be visibly lit.
    EXPECT_GT(seen[0].g, 20);
    EXPECT_NEAR(seen[0].r, seen[1].r, 2);
    EXPECT_NEAR(seen[0].g, seen[1].g, 2);
    EXPECT_NEAR(seen[0].b, seen[1].b, 2);
    camMode = 0;
    startIsland({});
}

TEST(Fog, InitFogGivesGreyExponentialFog)
{
    initFog();
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLint mode;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(GL_EXP, mode);
    GLfloat colour[4], density, start, end;
    glGetFloatv(GL_FOG_COLOR, colour);
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_FLOAT_EQ(0.5f, colour[0]);
    EXPECT_FLOAT_EQ(0.5f, colour[1]);
    EXPECT_FLOAT_EQ(0.5f, colour[2]);
    EXPECT_FLOAT_EQ(1.0f, colour[3]);
    EXPECT_FLOAT_EQ(0.005f, density);
    // Start and end matter only to linear fog; GL_EXP uses the density alone, exp(-0.005 * 200) =
    // 0.37 at 200 units.
    EXPECT_FLOAT_EQ(1.0f, start);
    EXPECT_FLOAT_EQ(1000.0f, end);
    GLint hint;
    glGetIntegerv(GL_FOG_HINT, &hint);
    EXPECT_EQ(GL_NICEST, hint);
    // StartUpLightsAsDescribed expects fog off in this same GL state.
    glDisable(GL_FOG);
}

} // namespace

// The projection and the views of the play cameras and of the minimap, read
// back from OpenGL.
#include <GL/glu.h>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "camera.h"
#include "frame.h"
#include "frames.h"
#include "gl_support.h"
#include "island.h"
#include "keyboard.h"
#include "player.h"
#include "state.h"

namespace {

const double PI = 3.14159265358979;

// The perspective projection with a 45-degree vertical field, near 0.1, far 1000.
Mat4 perspective45(double aspect)
{
    double f = 1.0 / std::tan(22.5 * PI / 180.0);
    Mat4 p = {};
    p[0] = f / aspect;
    p[5] = f;
    p[10] = (1000.0 + 0.1) / (0.1 - 1000.0);
    p[11] = -1.0;
    p[14] = 2.0 * 1000.0 * 0.1 / (0.1 - 1000.0);
    return p;
}

void expectMatrixNear(const Mat4 &expected, const Mat4 &actual)
{
    for (int n = 0; n < 16; n++)
        EXPECT_NEAR(expected[n], actual[n], 1e-6 * (1.0 + std::abs(expected[n]))) << "element " << n;
}

void expectVecNear(const Vec3 &expected, const Vec3 &actual, double tolerance = 1e-4)
{
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(expected[c], actual[c], tolerance) << "component " << c;
}

// The modelview holds a view from eye toward target with world up (0, 1, 0):
// the eye goes to the origin, the target onto the -Z axis, and up stays in
// the upper half of the Y-Z plane.
void expectView(const Vec3 &eye, const Vec3 &target)
{
    Mat4 view = currentMatrix(GL_MODELVIEW_MATRIX);
    double distance = std::sqrt((target[0] - eye[0]) * (target[0] - eye[0]) +
                                (target[1] - eye[1]) * (target[1] - eye[1]) +
                                (target[2] - eye[2]) * (target[2] - eye[2]));
    expectVecNear({0, 0, 0}, transformPoint(view, eye));
    expectVecNear({0, 0, -distance}, transformPoint(view, target));
    Vec3 up = transformPoint(view, {eye[0], eye[1] + 1.0, eye[2]});
    EXPECT_NEAR(0.0, up[0], 1e-6);
    EXPECT_GT(up[1], 0.0);
}

// The eye of a view matrix: the point it maps to the origin, -R^T t.
Vec3 eyeOf(const Mat4 &view)
{
    Vec3 eye = {0, 0, 0};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            eye[i] -= view[i * 4 + j] * view[12 + j];
    return eye;
}

double rad(double degrees)
{
    return degrees * 3.14159265 / 180.0;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An enemy far away keeps the stage undecided, so v and the turns work.
        startIsland({"P.......E"});
        onMenu = false;
        camMode = 0;
        cam1arm = 8.0f;
    }

    void TearDown() override
    {
        onMenu = true;
        windowWidth = 880;
        windowHeight = 660;
        camMode = 0;
        cam1arm = 8.0f;
        setWindow();
    }
};

TEST_F(CameraTest, ProjectionHas45DegreesAndTheWindowsAspect)
{
    const struct {
        int width, height;
    } windows[] = {{880, 660}, {1000, 500}, {300, 900}};
    for (const auto &window : windows) {
        windowWidth = window.width;
        windowHeight = window.height;
        setWindow();
        expectMatrixNear(perspective45((double)window.width / window.height),
                         currentMatrix(GL_PROJECTION_MATRIX));
        GLint mode;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(GL_MODELVIEW, mode);
    }
}

TEST_F(CameraTest, ReshapeKeepsTheProjectionAtTheNewAspect)
{
    onWindowReshape(640, 320);
    expectMatrixNear(perspective45(2.0), currentMatrix(GL_PROJECTION_MATRIX));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(640, viewport[2]);
    EXPECT_EQ(320, viewport[3]);
}

// A minimised window is projected as if one pixel tall (or wide) until the
// next reshape, and whole play frames draw into it without an OpenGL error.
TEST_F(CameraTest, EmptyWindowProjectsAsOnePixelUntilTheNextReshape)
{
    const struct {
        int width, height;
        double aspect;
    } windows[] = {{880, 0, 880.0}, {0, 660, 1.0 / 660.0}, {0, 0, 1.0}};
    for (const auto &window : windows) {
        SCOPED_TRACE(testing::Message() << window.width << " x " << window.height);
        onWindowReshape(window.width, window.height);
        expectMatrixNear(perspective45(window.aspect), currentMatrix(GL_PROJECTION_MATRIX));

        GLint modelviewDepth = stackDepth(GL_MODELVIEW_STACK_DEPTH);
        GLint projectionDepth = stackDepth(GL_PROJECTION_STACK_DEPTH);
        while (glGetError() != GL_NO_ERROR) {
        }
        mainRender();
        mainRender();
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        EXPECT_EQ(modelviewDepth, stackDepth(GL_MODELVIEW_STACK_DEPTH));
        EXPECT_EQ(projectionDepth, stackDepth(GL_PROJECTION_STACK_DEPTH));
    }
    onWindowReshape(880, 660);
    expectMatrixNear(perspective45(880.0 / 660.0), currentMatrix(GL_PROJECTION_MATRIX));
}

TEST_F(CameraTest, StartUpViewLooksTowardMinusZFromTheEye)
{
    posX = 0.0f;
    posY = 1.02f;
    posZ = 0.0f;
    roty = 0.0f;
    setWindow();
    expectView({0, 2.04, 0}, {0, 2.04, -1});
}

// Each mode's eye and target, with a head bob, a heading off the axes and
// a sinking player.
TEST_F(CameraTest, EachModeLoadsTheViewOfItsTable)
{
    posX = 12.0f;
    posZ = 8.0f;
    roty = 30.0f;
    rotx = 80.0f;
    headPosAux = 42.5f;
    cam1arm = 6.0f;
    const double bob = 0.025 * std::abs(std::sin(rad(42.5)));
    const double s = std::sin(rad(30)), c = std::cos(rad(30)), up = std::cos(rad(80));
    for (float feet : {1.02f, -2.5f}) {
        posY = feet;
        const double e = feet + 1.02 + bob;
        const double h = 1.02 + 1.02 + bob;
        const struct {
            int mode;
            Vec3 eye, target;
        } views[] = {
            {0, {12, e, 8}, {12 + s, e + up, 8 - c}},
            {1, {12 - 6 * s, h + 3, 8 + 6 * c}, {12 + s, h + up, 8 - c}},
            {2, {12, 1.02 + 1.02 + 20 + 6, 8}, {12.1, 1.02, 8}},
        };
        for (const auto &view : views) {
            SCOPED_TRACE(testing::Message() << "mode " << view.mode << ", feet at " << feet);
            camMode = view.mode;
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            updateCam();
            expectView(view.eye, view.target);
        }
    }
}

// The eye height of the first-person and behind cameras rises by
// 0.025 |sin(phase)|, the phase in degrees, through the phases walking really
// gives: its steps of 8.5, the top of a step, and the values a released walk
// settles through.
TEST_F(CameraTest, HeadBobRisesAndFallsOncePerStep)
{
    std::vector<float> phases = {0.0f, 8.5f, 30.0f, 90.0f, 170.0f};
    beginPlay({"P"});
    headPosAux = 100.0f;
    for (int frame = 0; frame < 3; frame++) {
        updatePosition();
        phases.push_back(headPosAux);
    }
    posX = 4.0f;
    posZ = 4.0f;
    posY = 1.02f;
    roty = 0.0f;
    rotx = 90.0f;
    cam1arm = 6.0f;
    for (float phase : phases) {
        headPosAux = phase;
        const double bob = 0.025 * std::abs(std::sin(phase * 3.14159265 / 180.0));
        const struct {
            int mode;
            double eyeHeight;
        } eyes[] = {{0, 1.02 + 1.02 + bob}, {1, 1.02 + 1.02 + bob + 3.0}};
        for (const auto &eye : eyes) {
            SCOPED_TRACE(testing::Message() << "mode " << eye.mode << ", phase " << phase);
            camMode = eye.mode;
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            updateCam();
            EXPECT_NEAR(eye.eyeHeight, eyeOf(currentMatrix(GL_MODELVIEW_MATRIX))[1], 1e-5);
        }
    }
}

// Overhead: world +X toward the top of the screen and +Z toward the right.
TEST_F(CameraTest, OverheadAndMinimapShowPlusXUpAndPlusZRight)
{
    posX = 20.0f;
    posZ = 12.0f;
    for (int pass = 0; pass < 2; pass++) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (pass == 0) {
            camMode = 2;
            updateCam();
        } else {
            updateMinimapCam();
        }
        Mat4 view = currentMatrix(GL_MODELVIEW_MATRIX);
        Vec3 centre = transformPoint(view, {20, 1, 12});
        Vec3 ahead = transformPoint(view, {24, 1, 12});
        Vec3 right = transformPoint(view, {20, 1, 16});
        EXPECT_GT(ahead[1] - centre[1], 3.9);
        EXPECT_GT(right[0] - centre[0], 3.9);
    }
}

TEST_F(CameraTest, MinimapLooksStraightDownFromFiftyUnitsWithoutTurning)
{
    posX = 16.0f;
    posZ = 4.0f;
    roty = 180.0f;
    queueRoty = 90.0f;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    updateMinimapCam();
    expectView({16, 50, 4}, {16.1, 1, 4});
    EXPECT_FLOAT_EQ(180.0f, roty);
    EXPECT_FLOAT_EQ(90.0f, queueRoty);
}

// The play camera turns ten degrees a frame toward the queued heading, then
// looks along the new heading.
TEST_F(CameraTest, UpdateCamCarriesOutTheQueuedTurn)
{
    roty = 180.0f;
    queueRoty = 90.0f;
    for (int frame = 1; frame <= 10; frame++) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        updateCam();
        double heading = 180.0 + 10.0 * std::min(frame, 9);
        EXPECT_FLOAT_EQ((float)heading, roty);
        Vec3 eye = {posX, 2.04, posZ};
        expectView(eye, {posX + std::sin(rad(heading)), 2.04 + std::cos(rad(90)), posZ - std::cos(rad(heading))});
    }
    EXPECT_FLOAT_EQ(0.0f, queueRoty);
}

// Held z and x move the camera of mode 1 to the ends of its range and no further.
TEST_F(CameraTest, CameraDistanceSettlesNear3Point9And14)
{
    camMode = 1;
    zPressed = true;
    runFrames(41);
    EXPECT_NEAR(3.9f, cam1arm, 0.01f);
    runFrames(20);
    EXPECT_NEAR(3.9f, cam1arm, 0.01f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    updateCam();
    Vec3 eye = eyeOfView(currentMatrix(GL_MODELVIEW_MATRIX));
    EXPECT_NEAR(cam1arm, std::hypot(eye[0] - posX, eye[2] - posZ), 1e-4);
    zPressed = false;

    xPressed = true;
    runFrames(101);
    EXPECT_NEAR(14.0f, cam1arm, 0.01f);
    runFrames(20);
    EXPECT_NEAR(14.0f, cam1arm, 0.01f);
    EXPECT_LT(cam1arm, 14.1f);
    xPressed = false;
}

// Each press of v advances the mode once; the view follows the mode.
TEST_F(CameraTest, PressingVCyclesTheModes)
{
    posX = 8.0f;
    posZ = 4.0f;
    const double eyeHeights[] = {2.04, 2.04 + 4.0, 2.04 + 20 + 8};
    runFrame();
    for (int expected : {1, 2, 0, 1}) {
        onKeyDown('v', 0, 0);
        runFrames(3);
        onKeyUp('v', 0, 0);
        runFrame();
        EXPECT_EQ(expected, camMode);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        updateCam();
        EXPECT_NEAR(eyeHeights[expected], eyeOfView(currentMatrix(GL_MODELVIEW_MATRIX))[1], 1e-4);
    }
}

} // namespace

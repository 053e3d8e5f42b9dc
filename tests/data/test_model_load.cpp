// Each committed model through the game's own model library, in a real GL
// context: it loads without a message, fits the unit cube, has a finite
// normal at every corner, a texture for every group that has triangles,
// and draws in the game's mode 22 without a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "../gl/glm_context.h"
#include "glm.h"
#include "platform.h"

namespace {

std::vector<std::string> boxesShown;

void recordBox(const char *text, const char *title)
{
    boxesShown.push_back(std::string(title) + ": " + text);
}

// Only the variable is looked at: a connection opened and closed just
// before the toolkit opens its own can make a busy X server refuse the second.
bool haveDisplay()
{
    const char *display = getenv("DISPLAY");
    return display && *display;
}

TEST(ModelLoad, EveryModelLoadsFitsAndDrawsCleanly)
{
    if (!haveDisplay())
        GTEST_SKIP() << "no X display";
    makeGlmContextCurrent();
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(PROJECT_SOURCE_DIR_PATH "/data"), 0);
    MessageBoxHandler before = platformSetMessageBoxHandler(recordBox);
    for (const char *name : {"ball.obj", "ball2.obj", "qmark.obj", "arm.obj", "arm2.obj"}) {
        GLMmodel *model = nullptr;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(C3DObject_Load_New(name, &model)) << name;
        glmDraw(model, GLM_SMOOTH | GLM_TEXTURE | GLM_MATERIAL);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;

        float extent = 0;
        for (GLuint v = 1; v <= model->numvertices; v++)
            for (int a = 0; a < 3; a++) {
                float x = model->vertices[3 * v + a];
                EXPECT_LE(std::fabs(x), 1.0001f) << name;
                extent = std::fmax(extent, std::fabs(x));
            }
        EXPECT_GT(extent, 0.99f) << name << " fills the cube along its longest side";
        for (GLuint n = 1; n <= model->numnormals; n++)
            for (int a = 0; a < 3; a++)
                ASSERT_TRUE(std::isfinite(model->normals[3 * n + a])) << name << " normal " << n;
        for (GLMgroup *g = model->groups; g; g = g->next) {
            if (g->numtriangles == 0)
                continue;
            GLuint texture = model->materials[g->material].IDTextura;
            ASSERT_NE(texture, GLM_NO_INDEX) << name << " group" << g->name;
            EXPECT_GT(model->textures[texture].width, 0.0f) << name;
            EXPECT_NE(glIsTexture(model->textures[texture].id), GL_FALSE) << name;
        }
        glmDelete(model);
    }
    platformSetMessageBoxHandler(before);
    EXPECT_TRUE(boxesShown.empty()) << boxesShown.front();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace

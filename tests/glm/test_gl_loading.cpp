// A program that only reads, changes and writes models does not load the
// graphics libraries: the model library looks its GL entry points up when
// first called. Checked in a fresh process of this test program, since
// another test here may have made a texture, which loads GL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "glm_fixtures.h"
#include "island.h"

extern char **environ;

namespace {

const char CHILD_VARIABLE[] = "GLM_LOADING_CHILD";

// The graphics and windowing libraries this process has mapped.
std::string graphicsLibrariesMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    for (const char *library : {"libGL.so", "libGLU.so", "libGLX", "libSDL2", "libX11", "libglut"}) {
        maps.clear();
        maps.seekg(0);
        while (std::getline(maps, line)) {
            if (line.find(library) != std::string::npos) {
                found += std::string(library) + " ";
                break;
            }
        }
    }
    return found;
}

} // namespace

// Runs only in the child: reads a model with a material library, changes it
// and writes it.
TEST(GlLoading, ChildReadsChangesAndWritesAModel)
{
    if (!getenv(CHILD_VARIABLE))
        GTEST_SKIP() << "run by ReadingAndWritingLoadNoGraphicsLibrary";
    ASSERT_EQ(graphicsLibrariesMapped(), "") << "mapped before anything was read";
    TempDir dir;
    writeFile("lib.mtl", "newmtl red\nKd 1 0 0\nKa 0.1 0 0\nNs 20\n");
    Model m(readText("mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nusemtl red\nf 1//1 2//1 3//1\n"));
    ASSERT_EQ(m->numtriangles, 1u);
    glmFacetNormals(m.model);
    glmVertexNormals(m.model, 90);
    glmUnitize(m.model);
    glmWriteOBJ(m.model, "out.obj", GLM_SMOOTH | GLM_MATERIAL);
    EXPECT_NE(readFile("out.obj").find("usemtl red"), std::string::npos);
    EXPECT_EQ(graphicsLibrariesMapped(), "");
}

TEST(GlLoading, ReadingAndWritingLoadNoGraphicsLibrary)
{
    std::string filter = "--gtest_filter=GlLoading.ChildReadsChangesAndWritesAModel";
    char *argv[] = {const_cast<char *>("/proc/self/exe"), filter.data(), nullptr};
    setenv(CHILD_VARIABLE, "1", 1);
    pid_t child;
    int spawned = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ);
    unsetenv(CHILD_VARIABLE);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child found a graphics library mapped, or failed (its output is above)";
}

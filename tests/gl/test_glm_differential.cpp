// The OBJ files of assimp's test models, written by others, read by
// glmReadOBJ and by tinyobjloader: the same counts wherever a file stays
// within this reader's dialect, and a refusal with its message, never a
// crash, where it does not. Under a context because some name textures.
#include "../glm/glm_fixtures.h"
#include "glm_context.h"

#include <dirent.h>
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
#pragma GCC diagnostic pop

static const std::string modelDir = "/usr/share/assimp/models/OBJ/";

static std::vector<std::string> objFiles()
{
    std::vector<std::string> files;
    DIR *dir = opendir(modelDir.c_str());
    if (!dir)
        return files;
    while (struct dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".obj")
            files.push_back(name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

struct Counts {
    size_t vertices, normals, texcoords, triangles;
    bool operator==(const Counts &o) const
    {
        return vertices == o.vertices && normals == o.normals && texcoords == o.texcoords &&
               triangles == o.triangles;
    }
};

static std::ostream &operator<<(std::ostream &out, const Counts &c)
{
    return out << c.vertices << " v, " << c.normals << " vn, " << c.texcoords << " vt, " << c.triangles << " triangles";
}

TEST(GlmDifferential, AssimpModelsReadAsTinyobjloaderReadsThem)
{
    makeGlmContextCurrent();
    std::vector<std::string> files = objFiles();
    ASSERT_FALSE(files.empty()) << "assimp-testmodels is not installed";
    int compared = 0;
    for (const std::string &name : files) {
        SCOPED_TRACE(name);
        std::string path = modelDir + name;
        BoxRecorder boxes;
        FatalRecorder fatal;
        testing::internal::CaptureStdout();
        GLMmodel *model = glmReadOBJ(path.c_str());
        std::string printed = testing::internal::GetCapturedStdout();
        if (!model) {
            // Outside the dialect: one message, from the first pass, the
            // index check (negative, relative indices among them) or a
            // material library that is not there.
            ASSERT_EQ(FatalRecorder::fatals().size(), 1u);
            const std::string &message = FatalRecorder::fatals()[0].message;
            EXPECT_TRUE(message.rfind("glmFirstPass(): Unknown token", 0) == 0 ||
                        message.rfind("glmReadOBJ(): ", 0) == 0 ||
                        message.rfind("glmReadMTL() failed: can't open material file", 0) == 0)
                << message;
            continue;
        }
        Counts ours = {model->numvertices, model->numnormals, model->numtexcoords, model->numtriangles};
        glmDelete(model);

        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        ASSERT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), modelDir.c_str(),
                                     false))
            << err;
        // Polygons as they stand: a fan of n corners is n - 2 triangles
        // (tinyobjloader's own triangulation drops degenerate ones, and its
        // corner count per face stops at 255).
        size_t triangles = 0;
        for (const tinyobj::shape_t &shape : shapes)
            triangles += shape.mesh.indices.size() - 2 * shape.mesh.num_face_vertices.size();
        Counts theirs = {attrib.vertices.size() / 3, attrib.normals.size() / 3, attrib.texcoords.size() / 2,
                         triangles};
        EXPECT_EQ(ours, theirs);
        compared++;
    }
    std::printf("%d of %zu files compared\n", compared, files.size());
    EXPECT_GE(compared, (int)files.size() / 2);
}

// The model library on a large model: reading a generated OBJ file of about
// a million vertices, normals and texture coordinates with v/vt/vn faces
// (166 MB), next to tinyobjloader reading the same file; welding and
// vertex normals on that model; and the run-length TGA decoder on a
// 1024 x 1024 image. Throughputs are in bytes per second of the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Texture.h"
#include "glm.h"
#include "platform.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
#pragma GCC diagnostic pop

namespace {

const int side = 1000; // vertices per side of the grid

long fileSize(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (long)info.st_size : -1;
}

// A wavy grid: side x side vertices, each with its own normal and texture
// coordinate, joined by quads written as v/vt/vn corners. Written once.
const std::string &largeObj()
{
    static std::string path;
    if (!path.empty())
        return path;
    const char *dir = getenv("TMPDIR");
    path = std::string(dir ? dir : "/tmp") + "/tremorant_bench_grid.obj";
    if (fileSize(path) > 0)
        return path;
    std::string tmp = path + ".part";
    FILE *out = fopen(tmp.c_str(), "w");
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            fprintf(out, "v %f %f %f\n", x / (double)(side - 1), 0.1 * sin(x * 0.05) * cos(y * 0.07),
                    y / (double)(side - 1));
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            double nx = -0.005 * cos(x * 0.05), nz = 0.007 * sin(y * 0.07), l = sqrt(nx * nx + 1 + nz * nz);
            fprintf(out, "vn %f %f %f\n", nx / l, 1 / l, nz / l);
        }
    }
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            fprintf(out, "vt %f %f\n", x / (double)(side - 1), y / (double)(side - 1));
    fprintf(out, "g grid\n");
    for (int y = 0; y + 1 < side; y++) {
        for (int x = 0; x + 1 < side; x++) {
            int a = y * side + x + 1, b = a + 1, c = a + side + 1, d = a + side;
            fprintf(out, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c, d, d, d);
        }
    }
    fclose(out);
    rename(tmp.c_str(), path.c_str());
    return path;
}

void BM_glmReadOBJ(benchmark::State &state)
{
    const std::string &path = largeObj();
    for (auto _ : state) {
        GLMmodel *model = glmReadOBJ(path.c_str());
        benchmark::DoNotOptimize(model->numtriangles);
        glmDelete(model);
    }
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}
BENCHMARK(BM_glmReadOBJ)->Unit(benchmark::kMillisecond)->MinTime(2.0);

GLMmodel *largeModel()
{
    static GLMmodel *model = glmReadOBJ(largeObj().c_str());
    return model;
}

void BM_tinyobjLoadObj(benchmark::State &state)
{
    const std::string &path = largeObj();
    for (auto _ : state) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str());
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}
BENCHMARK(BM_tinyobjLoadObj)->Unit(benchmark::kMillisecond)->MinTime(2.0);


// Welds a fresh copy of the vertices each time, with a tolerance that joins
// the grid's neighbours in x and z now and then (spacing about 0.001).
void BM_glmWeld(benchmark::State &state)
{
    GLMmodel *model = largeModel();
    size_t floats = 3 * ((size_t)model->numvertices + 1);
    std::vector<GLfloat> vertices(model->vertices, model->vertices + floats);
    std::vector<GLMtriangle> triangles(model->triangles, model->triangles + model->numtriangles);
    GLuint numvertices = model->numvertices;
    for (auto _ : state) {
        state.PauseTiming();
        free(model->vertices);
        model->vertices = (GLfloat *)malloc(sizeof(GLfloat) * floats);
        memcpy(model->vertices, vertices.data(), sizeof(GLfloat) * floats);
        memcpy(model->triangles, triangles.data(), sizeof(GLMtriangle) * triangles.size());
        model->numvertices = numvertices;
        state.ResumeTiming();
        glmWeld(model, 0.0006f);
    }
    state.counters["kept"] = model->numvertices;
}
BENCHMARK(BM_glmWeld)->Unit(benchmark::kMillisecond);

void BM_glmVertexNormals(benchmark::State &state)
{
    GLMmodel *model = largeModel();
    glmFacetNormals(model);
    for (auto _ : state)
        glmVertexNormals(model, 90.0f);
    state.counters["normals"] = model->numnormals;
}
BENCHMARK(BM_glmVertexNormals)->Unit(benchmark::kMillisecond);

// A 1024 x 1024 32-bit run-length image like a painted texture: runs of
// one colour of random length, and stretches of noise as raw packets.
const std::string &rleTga()
{
    static std::string path;
    if (!path.empty())
        return path;
    const char *dir = getenv("TMPDIR");
    path = std::string(dir ? dir : "/tmp") + "/tremorant_bench_rle.tga";
    std::vector<unsigned char> bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 32, 0x28};
    std::mt19937 random(5);
    for (long left = 1024L * 1024; left > 0;) {
        int count = 1 + (int)std::min<long>(left - 1, random() % 128);
        bool run = random() % 2;
        bytes.push_back((unsigned char)(run ? 0x80 + count - 1 : count - 1));
        for (int i = 0; i < (run ? 4 : 4 * count); i++)
            bytes.push_back((unsigned char)random());
        left -= count;
    }
    FILE *out = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    return path;
}

void BM_LoadCompressedTGA(benchmark::State &state)
{
    const std::string &path = rleTga();
    for (auto _ : state) {
        Texture texture = {nullptr, 0, 0, 0, 0};
        LoadTGA(&texture, path.c_str());
        benchmark::DoNotOptimize(texture.imageData);
        free(texture.imageData);
    }
    state.SetBytesProcessed(state.iterations() * fileSize(path));
    state.counters["pixels/s"] = benchmark::Counter(1024.0 * 1024 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadCompressedTGA)->Unit(benchmark::kMillisecond);

} // namespace

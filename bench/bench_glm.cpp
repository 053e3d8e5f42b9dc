// The model library on large models: glmReadOBJ next to tinyobjloader on
// three generated OBJ files (a 166 MB grid with v/vt/vn faces, a scan-like
// mesh of a million vertices with plain triangles, a file of thousands of
// groups and materials), each with transparent huge pages as the system
// sets them and disabled for the process; welding and vertex normals on
// the grid's model; and the run-length TGA decoder on a 1024 x 1024 image.
// Throughputs are in bytes per second of the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <vector>

#include "Texture.h"
#include "glm.h"
#include "obj_inputs.h"
#include "platform.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
#pragma GCC diagnostic pop

namespace {

long fileSize(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (long)info.st_size : -1;
}

// The generated files (obj_inputs.h), written on first use.
const std::string &gridObj()
{
    static const std::string path = objinputs::grid();
    return path;
}

const std::string &scanObj()
{
    static const std::string path = objinputs::scan();
    return path;
}

const std::string &groupsObj()
{
    static const std::string path = objinputs::groups();
    return path;
}

struct Input {
    const char *name;
    const std::string &(*path)();
};
const Input inputs[] = {{"grid", gridObj}, {"scan", scanObj}, {"groups", groupsObj}};

// Transparent huge pages as the system sets them, or disabled for the
// process (the flag is read at each page fault, so it can change between
// benchmarks). Restored to the system's setting when the benchmark ends.
struct HugePages {
    explicit HugePages(bool disabled) { prctl(PR_SET_THP_DISABLE, disabled ? 1 : 0, 0, 0, 0); }
    ~HugePages() { prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0); }
};

std::string directoryOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void readWithGlm(const std::string &path)
{
    GLMmodel *model = glmReadOBJ(path.c_str());
    benchmark::DoNotOptimize(model->numtriangles);
    glmDelete(model);
}

void readWithTinyobj(const std::string &path)
{
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), directoryOf(path).c_str());
    benchmark::DoNotOptimize(ok);
}

void readBenchmark(benchmark::State &state, const Input &input, void (*read)(const std::string &), bool thpDisabled)
{
    const std::string &path = input.path();
    HugePages hugePages(thpDisabled);
    for (auto _ : state)
        read(path);
    state.SetBytesProcessed(state.iterations() * fileSize(path));
}

// Each reader on each input in each setting: glmReadOBJ/grid/thp:system
// and so on. One iteration a repetition: a read of the grid by
// tinyobjloader takes seconds.
const int registered = [] {
    const struct {
        const char *name;
        void (*read)(const std::string &);
    } readers[] = {{"glmReadOBJ", readWithGlm}, {"tinyobj", readWithTinyobj}};
    for (const Input &input : inputs)
        for (bool disabled : {false, true})
            for (const auto &reader : readers) {
                std::string name = std::string(reader.name) + "/" + input.name + (disabled ? "/thp:disabled" : "/thp:system");
                benchmark::RegisterBenchmark(name.c_str(), readBenchmark, input, reader.read, disabled)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
                    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
            }
    return 0;
}();

GLMmodel *largeModel()
{
    static GLMmodel *model = glmReadOBJ(gridObj().c_str());
    return model;
}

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
    path = objinputs::directory() + "/tremorant_bench_rle.tga";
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

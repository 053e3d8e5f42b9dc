// The OBJ files the readers are measured on, written by one generator for
// the in-process benchmark (bench_glm.cpp) and for the fresh-process reads
// (make_obj_inputs, tools/bench_read.sh), so that both read the same bytes.
// Each file is generated once into $TMPDIR (or /tmp) and reused while it is
// there; the sizes in the names' comments are those of the full files.
#ifndef TREMORANT_BENCH_OBJ_INPUTS_H
#define TREMORANT_BENCH_OBJ_INPUTS_H

#include <string>

namespace objinputs {

// How large the generated models are. The full sizes are what the
// benchmarks read; smaller ones keep the same kinds of line and their
// proportions, for slow tools such as callgrind.
struct Sizes {
    int gridSide = 1000;      // grid: gridSide^2 vertices, (gridSide-1)^2 quads
    int scanSide = 1024;      // scan: scanSide^2 vertices, 2 (scanSide-1)^2 triangles
    int groupsSide = 500;     // groups: groupsSide^2 vertices and normals
    int groupsRuns = 8301;    // runs of 30 quads, each after "g" and "usemtl"
    int scanNormalsSide = 225; // scan with normals: about 100,000 triangles
    // The three scan-like meshes of a few megabytes, the size of model a
    // program loads most: about 3.5 MB each.
    int meshNormalsSide = 155;   // "v", "vn", "f a//a ..."
    int meshTexcoordsSide = 168; // "v", "vt", "f a/a ..."
    int meshPlainSide = 222;     // "v", "f a b c"
};

// The directory the files go into: $TMPDIR, or /tmp.
std::string directory();

// Each writes its file under directory() unless it is there already, and
// returns its path. prefix starts the file names ("tremorant_bench_" for
// the full sizes), so that files of other sizes sit beside them.
//
// grid: a wavy grid, each vertex with its own normal and texture
// coordinate, joined by quads written "f a/a/a b/b/b ..." (166 MB).
std::string grid(const Sizes &sizes = Sizes(), const std::string &prefix = "tremorant_bench_");
// scan: like a scanned surface, jittered vertices with six decimals of
// irregular length and sign as "v" lines and the triangles between them as
// "f a b c", nothing else (81 MB).
std::string scan(const Sizes &sizes = Sizes(), const std::string &prefix = "tremorant_bench_");
// groups: runs of 30 "v//vn" quads, each run opened by "g" naming one of
// 4,000 groups and "usemtl" naming one of the 64 materials of the library
// written beside it (30 MB).
std::string groups(const Sizes &sizes = Sizes(), const std::string &prefix = "tremorant_bench_");
// scanNormals: the scan's surface at a smaller size with a normal for
// every vertex, its triangles written "f a//a b//b c//c", as a scanner's
// export of one object is (about 100,000 triangles, 7 MB).
std::string scanNormals(const Sizes &sizes = Sizes(), const std::string &prefix = "tremorant_bench_");

// Scan-like meshes of about 3.5 MB, each as one kind of exporter writes a
// scanned object: the scan's surface sampled side x side with jittered
// vertices of six decimals, each cell cut along a random diagonal.
// meshNormals: a normal beside every vertex ("vn" then "v", as MeshLab
// writes them) and faces "f a//a b//b c//c" (47,432 triangles);
// meshTexcoords: all "v" lines, then a texture coordinate per vertex
// ("vt", six decimals), faces "f a/a b/b c/c" (55,778 triangles);
// meshPlain: "v" lines and faces "f a b c" (97,682 triangles). Each
// starts with a comment header as exporters write one.
std::string meshNormals(const Sizes &sizes = Sizes(), const std::string &prefix = "tremorant_bench_");
std::string meshTexcoords(const Sizes &sizes = Sizes(), const std::string &prefix = "tremorant_bench_");
std::string meshPlain(const Sizes &sizes = Sizes(), const std::string &prefix = "tremorant_bench_");

} // namespace objinputs

#endif

// The generated OBJ files (obj_inputs.h). The full-sized grid, scan and
// groups files are the bytes the in-process benchmark has always read, so
// that its figures stay comparable from run to run.
#include "obj_inputs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <vector>

namespace objinputs {

// An empty TMPDIR counts as unset; otherwise the paths built from it would begin at the root
// directory.
std::string directory()
{
    const char *dir = getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

namespace {

// Writes the file at path unless it is there; a file cut short by a run
// that was stopped is left under another name and never reused.
std::string generated(const std::string &name, const std::function<void(FILE *)> &write)
{
    std::string path = directory() + "/" + name;
    struct stat info;
    // Only the name and a size above zero are checked, not the contents. After a change to a
    // generator, or to the sizes under the same prefix, the old file must be deleted or it is used
    // again. An empty file is written anew.
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0)
        return path;
    // It lies beside the final file, so the rename below stays within one directory and the final
    // name appears only once the writing is over.
    std::string part = path + ".part";
    FILE *out = fopen(part.c_str(), "wb");
    if (!out) {
        perror(part.c_str());
        exit(1);
    }
    write(out);
    // fclose writes out what is still buffered and can fail doing so, hence it comes first; if it
    // fails, the rename is not tried.
    if (fclose(out) != 0 || rename(part.c_str(), path.c_str()) != 0) {
        perror(path.c_str());
        exit(1);
    }
    return path;
}

} // namespace

std::string grid(const Sizes &sizes, const std::string &prefix)
{
    // Must be at least 2, since the coordinates are divided by side - 1.
    const int side = sizes.gridSide;
    return generated(prefix + "grid.obj", [side](FILE *out) {
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
                fprintf(out, "v %f %f %f\n", x / (double)(side - 1), 0.1 * sin(x * 0.05) * cos(y * 0.07),
                        y / (double)(side - 1));
        for (int y = 0; y < side; y++) {
            for (int x = 0; x < side; x++) {
                // Dividing by l gives unit length. At x = 0, y = 0, nx is -0.005 and nz is 0, so
                // the line reads -0.005000 0.999988 0.000000.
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
                // OBJ indices count from 1, and vertices were written row by row. With side 1000
                // the first cell has a = 1, b = 2, c = 1002, d = 1001, which goes round its edge.
                // Normals and texture coordinates were written in the same order, so one number
                // serves all three.
                int a = y * side + x + 1, b = a + 1, c = a + side + 1, d = a + side;
                fprintf(out, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c, d, d, d);
            }
        }
    });
}

std::string scan(const Sizes &sizes, const std::string &prefix)
{
    const int side = sizes.scanSide;
    return generated(prefix + "scan.obj", [side](FILE *out) {
        std::mt19937 random(11);
        // A vertex strays less than half a cell, so neighbours in a row keep their order: x + 0.4
        // is still below x + 1 - 0.4.
        std::uniform_real_distribution<double> jitter(-0.4, 0.4);
        // The order in which the compiler draws the three jitters is its
        // own; it is left as it was so that the file stays the same.
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
                fprintf(out, "v %.6f %.6f %.6f\n", (x + jitter(random)) * 0.13 - 66.5,
                        12.0 * sin(x * 0.013) * cos(y * 0.021) + 0.05 * jitter(random),
                        (y + jitter(random)) * 0.11 - 3.0);
        for (int y = 0; y + 1 < side; y++) {
            for (int x = 0; x + 1 < side; x++) {
                int a = y * side + x + 1, b = a + 1, c = a + side + 1, d = a + side;
                // Both triangles share the diagonal from a to c and keep the same winding.
                fprintf(out, "f %d %d %d\nf %d %d %d\n", a, b, c, a, c, d);
            }
        }
    });
}

std::string groups(const Sizes &sizes, const std::string &prefix)
{
    // The prefix is part of the library's name, so each set of sizes refers to its own. The mtllib
    // line gives the bare name, without a directory, as both files lie side by side.
    const std::string library = prefix + "groups.mtl";
    generated(library, [](FILE *out) {
        // The three digits of m in base 4 become red, green and blue, so all 64 colours differ.
        // For m = 27 they are 3, 2 and 1, giving 1.000 0.667 0.333.
        for (int m = 0; m < 64; m++)
            fprintf(out, "newmtl material_%02d\nKd %.3f %.3f %.3f\nKa 0.1 0.1 0.1\nKs 0.5 0.5 0.5\nNs 20\n\n", m,
                    (m % 4) / 3.0, (m / 4 % 4) / 3.0, (m / 16) / 3.0);
    });
    const int side = sizes.groupsSide, runs = sizes.groupsRuns;
    // Capturing library by reference is fine because generated() calls the writer before it
    // returns.
    return generated(prefix + "groups.obj", [side, runs, &library](FILE *out) {
        const int quadsPerRun = 30, groups = 4000;
        fprintf(out, "mtllib %s\n", library.c_str());
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
                fprintf(out, "v %f %f %f\n", x * 0.01, 0.2 * sin(x * 0.03 + y * 0.05), y * 0.01);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
                fprintf(out, "vn %f %f %f\n", 0.1 * cos(x * 0.03), 0.99, 0.1 * sin(y * 0.05));
        std::mt19937 random(7);
        int quad = 0;
        // 1237 and 4000 have no common factor, so the first 4000 runs name each group once in
        // scattered order: 0, 1237, 2474, 3711, 948 and so on. With fewer runs, some names don't
        // occur.
        for (int run = 0; run < runs; run++) {
            // Every name once, then names again at random.
            int group = run < groups ? (run * 1237) % groups : (int)(random() % groups);
            fprintf(out, "g part_%04d\nusemtl material_%02d\n", group, (int)(random() % 64));
            // quad carries on from run to run and wraps at the last cell. At full size 8301 runs
            // make 249,030 quads for 499 x 499 = 249,001 cells, so the first 29 are written twice.
            for (int q = 0; q < quadsPerRun; q++, quad = (quad + 1) % ((side - 1) * (side - 1))) {
                // A row has side - 1 cells but side vertices, hence the two divisors. With side
                // 500, quad 498 starts at vertex 499 and quad 499 at vertex 501, the start of the
                // next row.
                int a = quad / (side - 1) * side + quad % (side - 1) + 1, b = a + 1, c = a + side + 1, d = a + side;
                fprintf(out, "f %d//%d %d//%d %d//%d %d//%d\n", a, a, b, b, c, c, d, d);
            }
        }
    });
}

std::string scanNormals(const Sizes &sizes, const std::string &prefix)
{
    const int side = sizes.scanNormalsSide;
    return generated(prefix + "scan_normals.obj", [side](FILE *out) {
        // The scan's surface sampled side x side instead of 1024 x 1024,
        // with the normal of the smooth surface under each jittered vertex.
        const double step = 1024.0 / side;
        std::mt19937 random(13);
        std::uniform_real_distribution<double> jitter(-0.4, 0.4);
        // The normals depend on the jitter already drawn for each vertex, so they are kept until
        // all "v" lines are out; drawing again would give other values.
        std::vector<double> normals;
        normals.reserve(3 * (size_t)side * side);
        for (int y = 0; y < side; y++) {
            for (int x = 0; x < side; x++) {
                // Each draw has its own initializer, so their order is fixed, unlike draws made
                // among the arguments of one call.
                double u = (x + jitter(random)) * step, w = (y + jitter(random)) * step;
                double height = 12.0 * sin(u * 0.013) * cos(w * 0.021) + 0.05 * jitter(random);
                fprintf(out, "v %.6f %.6f %.6f\n", u * 0.13 - 66.5, height, w * 0.11 - 3.0);
                // The slopes of the height along the written x and z; dividing by 0.13 and 0.11
                // converts from sample units to coordinates. The small height jitter is left out.
                // At u = w = 0, du is 1.2 and the normal about (-0.768, 0.640, 0).
                double du = 12.0 * 0.013 * cos(u * 0.013) * cos(w * 0.021) / 0.13;
                double dw = -12.0 * 0.021 * sin(u * 0.013) * sin(w * 0.021) / 0.11;
                double length = sqrt(du * du + 1 + dw * dw);
                normals.insert(normals.end(), {-du / length, 1 / length, -dw / length});
            }
        }
        for (size_t i = 0; i < normals.size(); i += 3)
            fprintf(out, "vn %.6f %.6f %.6f\n", normals[i], normals[i + 1], normals[i + 2]);
        // Each cell cut along one diagonal or the other at random.
        for (int y = 0; y + 1 < side; y++) {
            for (int x = 0; x + 1 < side; x++) {
                int a = y * side + x + 1, b = a + 1, c = a + side + 1, d = a + side;
                if (random() & 1)
                    fprintf(out, "f %d//%d %d//%d %d//%d\nf %d//%d %d//%d %d//%d\n", a, a, b, b, c, c, a, a, c, c,
                            d, d);
                else
                    fprintf(out, "f %d//%d %d//%d %d//%d\nf %d//%d %d//%d %d//%d\n", a, a, b, b, d, d, b, b, c, c,
                            d, d);
            }
        }
    });
}

namespace {

// The values index the corner formats in writeMesh, so both must keep the same order.
enum MeshKind { MESH_NORMALS, MESH_TEXCOORDS, MESH_PLAIN };

// The scan's surface sampled side x side, as one exporter of each kind
// writes it (obj_inputs.h).
void writeMesh(FILE *out, int side, MeshKind kind, unsigned seed)
{
    const double step = 1024.0 / side;
    // One generator serves the vertices and then the diagonals, so an added or removed draw
    // changes everything after it. No draw depends on kind.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    fprintf(out, "####\n#\n# OBJ File Generated by a scanner's software\n#\n####\n# Object scan.obj\n#\n"
                 "# Vertices: %d\n# Faces: %d\n#\n####\n",
            side * side, 2 * (side - 1) * (side - 1));
    // Stays empty for the other kinds, so the "vt" loop then writes nothing.
    std::vector<double> texcoords;
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            double u = (x + jitter(random)) * step, w = (y + jitter(random)) * step;
            double height = 12.0 * sin(u * 0.013) * cos(w * 0.021) + 0.05 * jitter(random);
            if (kind == MESH_NORMALS) {
                double du = 12.0 * 0.013 * cos(u * 0.013) * cos(w * 0.021) / 0.13;
                double dw = -12.0 * 0.021 * sin(u * 0.013) * sin(w * 0.021) / 0.11;
                double length = sqrt(du * du + 1 + dw * dw);
                fprintf(out, "vn %.6f %.6f %.6f\n", -du / length, 1 / length, -dw / length);
            }
            fprintf(out, "v %.6f %.6f %.6f\n", u * 0.13 - 66.5, height, w * 0.11 - 3.0);
            if (kind == MESH_TEXCOORDS)
                texcoords.insert(texcoords.end(), {u / 1024.0, w / 1024.0});
        }
    }
    for (size_t i = 0; i < texcoords.size(); i += 2)
        fprintf(out, "vt %.6f %.6f\n", texcoords[i], texcoords[i + 1]);
    fprintf(out, "# %d vertices, %d vertices normals\n\n", side * side, kind == MESH_NORMALS ? side * side : 0);
    const char *const corner[] = {"%d//%d", "%d/%d", "%d"};
    auto face = [&](int a, int b, int c) {
        fputs("f", out);
        for (int v : {a, b, c}) {
            fputc(' ', out);
            // The index is passed twice for every kind; the plain format uses the first, and
            // printf ignores the surplus argument.
            fprintf(out, corner[kind], v, v);
        }
        fputc('\n', out);
    };
    for (int y = 0; y + 1 < side; y++) {
        for (int x = 0; x + 1 < side; x++) {
            int a = y * side + x + 1, b = a + 1, c = a + side + 1, d = a + side;
            if (random() & 1) {
                face(a, b, c);
                face(a, c, d);
            } else {
                face(a, b, d);
                face(b, c, d);
            }
        }
    }
    fprintf(out, "# %d faces, 0 coords texture\n\n# End of File\n", 2 * (side - 1) * (side - 1));
}

} // namespace

std::string meshNormals(const Sizes &sizes, const std::string &prefix)
{
    const int side = sizes.meshNormalsSide;
    // Each of the three meshes has its own seed, and so its own jitter and diagonals.
    return generated(prefix + "mesh_normals.obj", [side](FILE *out) { writeMesh(out, side, MESH_NORMALS, 17); });
}

std::string meshTexcoords(const Sizes &sizes, const std::string &prefix)
{
    const int side = sizes.meshTexcoordsSide;
    return generated(prefix + "mesh_texcoords.obj", [side](FILE *out) { writeMesh(out, side, MESH_TEXCOORDS, 19); });
}

std::string meshPlain(const Sizes &sizes, const std::string &prefix)
{
    const int side = sizes.meshPlainSide;
    return generated(prefix + "mesh_plain.obj", [side](FILE *out) { writeMesh(out, side, MESH_PLAIN, 23); });
}

} // namespace objinputs

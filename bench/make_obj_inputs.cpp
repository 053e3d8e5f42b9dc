// Writes the readers' generated OBJ files (obj_inputs.h) into $TMPDIR (or
// /tmp), unless they are there, and prints each one's name and path.
//   make_obj_inputs           the files the benchmarks read
//   make_obj_inputs --small   smaller ones of the same kinds, for callgrind
#include <cstdio>
#include <cstring>

#include "obj_inputs.h"

int main(int argc, char **argv)
{
    objinputs::Sizes sizes;
    std::string prefix = "tremorant_bench_";
    if (argc == 2 && strcmp(argv[1], "--small") == 0) {
        sizes.gridSide = 400;
        sizes.scanSide = 400;
        sizes.groupsSide = 250;
        sizes.groupsRuns = 2000;
        prefix = "tremorant_bench_small_";
    } else if (argc != 1) {
        fprintf(stderr, "usage: %s [--small]\n", argv[0]);
        return 2;
    }
    printf("grid %s\n", objinputs::grid(sizes, prefix).c_str());
    printf("scan %s\n", objinputs::scan(sizes, prefix).c_str());
    printf("groups %s\n", objinputs::groups(sizes, prefix).c_str());
    printf("scan_normals %s\n", objinputs::scanNormals(sizes, prefix).c_str());
    printf("mesh_normals %s\n", objinputs::meshNormals(sizes, prefix).c_str());
    printf("mesh_texcoords %s\n", objinputs::meshTexcoords(sizes, prefix).c_str());
    printf("mesh_plain %s\n", objinputs::meshPlain(sizes, prefix).c_str());
    return 0;
}

// Reads one OBJ file with glmReadOBJ, once, and prints what it read: the
// counts and sums that read_once_tinyobj prints for the same file, so that
// a run shows the reader did the whole work. tools/bench_read.sh times it
// in a fresh process, start-up and exit included.
//   read_once_glm FILE
#include <cstdint>
#include <cstdio>

#include "glm.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    GLMmodel *model = glmReadOBJ(argv[1]);
    if (!model)
        return 1;
    // Slot 0 of each array is the library's own, not the file's.
    double sum = 0;
    for (size_t i = 3; i < 3 * ((size_t)model->numvertices + 1); i++)
        sum += model->vertices[i];
    for (size_t i = 3; i < 3 * ((size_t)model->numnormals + 1); i++)
        sum += model->normals[i];
    for (size_t i = 2; i < 2 * ((size_t)model->numtexcoords + 1); i++)
        sum += model->texcoords[i];
    uint64_t indices = 0;
    for (GLuint t = 0; t < model->numtriangles; t++)
        for (int corner = 0; corner < 3; corner++)
            indices += model->triangles[t].vindices[corner];
    printf("vertices %u normals %u texcoords %u triangles %u\n", model->numvertices, model->numnormals,
           model->numtexcoords, model->numtriangles);
    printf("sum of coordinates %.3f, of vertex indices %llu\n", sum, (unsigned long long)indices);
    printf("groups %u materials %u\n", model->numgroups, model->nummaterials);
    glmDelete(model);
    return 0;
}

// Reads one OBJ file with tinyobjloader's LoadObj (its defaults, the file's
// directory for the material library), once, and prints what it read as
// read_once_glm does. It links nothing but the C++ library.
//   read_once_tinyobj FILE
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
#pragma GCC diagnostic pop

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::string path = argv[1];
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), directory.c_str())) {
        fprintf(stderr, "%s: %s", path.c_str(), err.c_str());
        return 1;
    }
    double sum = 0;
    for (float value : attrib.vertices)
        sum += value;
    for (float value : attrib.normals)
        sum += value;
    for (float value : attrib.texcoords)
        sum += value;
    // Triangulated by default; indices from 1 as the file writes them.
    size_t triangles = 0;
    uint64_t indices = 0;
    for (const tinyobj::shape_t &shape : shapes) {
        triangles += shape.mesh.num_face_vertices.size();
        for (const tinyobj::index_t &index : shape.mesh.indices)
            indices += (uint64_t)(index.vertex_index + 1);
    }
    printf("vertices %zu normals %zu texcoords %zu triangles %zu\n", attrib.vertices.size() / 3,
           attrib.normals.size() / 3, attrib.texcoords.size() / 2, triangles);
    printf("sum of coordinates %.3f, of vertex indices %llu\n", sum, (unsigned long long)indices);
    printf("shapes %zu materials %zu\n", shapes.size(), materials.size());
    return 0;
}

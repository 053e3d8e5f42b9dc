// Meshes as the game's model reader takes them: Wavefront OBJ with every
// face in the vertex/texture-coordinate form, grouped, one material per
// group, and an MTL library whose every material has a diffuse map.
#ifndef MAKEDATA_MESH_H
#define MAKEDATA_MESH_H

#include <deque>
#include <string>
#include <vector>

struct Vec3 {
    float x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
Vec3 normalized(Vec3 a);

struct Corner {
    int vertex;   // from 1, as in the file
    int texcoord; // from 1
};

struct Face {
    std::vector<Corner> corners; // counter-clockwise seen from outside
};

struct Group {
    std::string name;
    std::string material;
    std::vector<Face> faces;
};

struct Material {
    std::string name;
    float ambient[3], diffuse[3], specular[3];
    float shininess; // the file's 0..1000 scale
    std::string map; // diffuse map file, beside the library
};

struct Mesh {
    std::string title;
    std::vector<Vec3> vertices;
    std::vector<float> texcoords; // u, v pairs
    std::deque<Group> groups; // a deque, so that references to groups stay valid
    std::vector<Material> materials;
    // Colours of the library's unnamed default material, when set: no face
    // uses it, but its empty group is drawn last (see mtlText).
    bool hasDefaultMaterial = false;
    Material defaultMaterial;

    int addVertex(Vec3 v);
    int addTexcoord(float u, float v);
    Group &group(const std::string &name, const std::string &material);
};

// Triangles the model reader makes of the mesh (a face of n corners gives n - 2).
int triangleCount(const Mesh &mesh);

// Writes name.obj and name.mtl into dir.
bool writeMesh(const std::string &dir, const std::string &name, const Mesh &mesh, std::string &error);

#endif

/*
 * Collects geometry in an indexed mesh and writes it out as an OBJ file with its MTL library.
 * Builders append positions and texture coordinates, and store the returned indices in the corners
 * of faces kept in named groups. writeMesh then renders each file completely as text before
 * opening it for writing. Indices and material names are written as they stand, so the builder
 * must keep them consistent.
 */
#include "mesh.h"

#include <cmath>
#include <cstdio>

Vec3 operator+(Vec3 a, Vec3 b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A zero vector comes back unchanged, which avoids dividing by its length.
Vec3 normalized(Vec3 a)
{
    float n = std::sqrt(dot(a, a));
    return n > 0.0f ? a * (1.0f / n) : a;
}

int Mesh::addVertex(Vec3 v)
{
    vertices.push_back(v);
    // The size after the push is the new vertex's index counted from 1: the first call returns 1.
    return (int)vertices.size();
}

int Mesh::addTexcoord(float u, float v)
{
    texcoords.push_back(u);
    texcoords.push_back(v);
    return (int)texcoords.size() / 2;
}

// The name alone decides: asking again for an existing group returns it and ignores the material,
// so the glove's three finger tubes share one group.
Group &Mesh::group(const std::string &name, const std::string &material)
{
    for (Group &g : groups)
        if (g.name == name)
            return g;
    groups.push_back(Group{name, material, {}});
    return groups.back();
}

int triangleCount(const Mesh &mesh)
{
    int n = 0;
    for (const Group &g : mesh.groups)
        for (const Face &f : g.faces)
            n += (int)f.corners.size() - 2;
    return n;
}

namespace {

// Appends printf-formatted text; numbers use the C locale's point.
template <typename... Args> void say(std::string &out, const char *format, Args... args)
{
    // One call adds at most 255 characters and the rest is cut, so long lines such as faces are
    // put together from several calls.
    char buf[256];
    snprintf(buf, sizeof buf, format, args...);
    out += buf;
}

std::string objText(const std::string &name, const Mesh &mesh)
{
    std::string out;
    say(out, "# %s\n", mesh.title.c_str());
    say(out, "# %d vertices, %d triangles; made by tools/makedata\n", (int)mesh.vertices.size(), triangleCount(mesh));
    say(out, "mtllib %s.mtl\n\n", name.c_str());
    for (const Vec3 &v : mesh.vertices)
        say(out, "v %.5f %.5f %.5f\n", v.x, v.y, v.z);
    out += "\n";
    for (size_t t = 0; t + 1 < mesh.texcoords.size(); t += 2)
        say(out, "vt %.5f %.5f\n", mesh.texcoords[t], mesh.texcoords[t + 1]);
    // Every face follows a group statement: the reader's unnamed group stays
    // empty, so no triangle is drawn without a texture.
    for (const Group &g : mesh.groups) {
        say(out, "\ng %s\nusemtl %s\n", g.name.c_str(), g.material.c_str());
        for (const Face &f : g.faces) {
            out += "f";
            for (const Corner &c : f.corners)
                say(out, " %d/%d", c.vertex, c.texcoord);
            out += "\n";
        }
    }
    return out;
}

void colours(std::string &out, const Material &m)
{
    say(out, "Ns %.1f\n", m.shininess);
    say(out, "Ka %.3f %.3f %.3f\n", m.ambient[0], m.ambient[1], m.ambient[2]);
    say(out, "Kd %.3f %.3f %.3f\n", m.diffuse[0], m.diffuse[1], m.diffuse[2]);
    say(out, "Ks %.3f %.3f %.3f\n", m.specular[0], m.specular[1], m.specular[2]);
}

std::string mtlText(const Mesh &mesh)
{
    std::string out;
    say(out, "# Materials of %s; made by tools/makedata\n", mesh.title.c_str());
    // These colours must come before the first newmtl, since colour lines belong to the material
    // named last before them.
    if (mesh.hasDefaultMaterial) {
        // The reader's unnamed group comes last in its list, with this
        // material; it has no faces, but the drawing leaves its material in
        // force, and the game draws the sky, sea and floor right after.
        out += "# The default material: the light of the world drawn after this model.\n";
        colours(out, mesh.defaultMaterial);
    }
    for (const Material &m : mesh.materials) {
        say(out, "\nnewmtl %s\n", m.name.c_str());
        colours(out, m);
        say(out, "map_Kd %s\n", m.map.c_str());
    }
    return out;
}

bool writeText(const std::string &path, const std::string &text, std::string &error)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot create";
        return false;
    }
    size_t written = fwrite(text.data(), 1, text.size(), f);
    // Buffered bytes may leave the program only in fclose, so its result counts too, and it runs
    // even after a short write.
    bool closed = fclose(f) == 0;
    if (written != text.size() || !closed) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

} // namespace

// The library is written only once the OBJ has succeeded, so error tells of the first failure; an
// OBJ already written stays behind.
bool writeMesh(const std::string &dir, const std::string &name, const Mesh &mesh, std::string &error)
{
    return writeText(dir + "/" + name + ".obj", objText(name, mesh), error) &&
           writeText(dir + "/" + name + ".mtl", mtlText(mesh), error);
}

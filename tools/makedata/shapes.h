// Building blocks of the models: closed surfaces of revolution, tubes with
// capped ends, leaves and bevelled boxes, all faced counter-clockwise seen
// from outside so that the reader's facet normals point outward.
#ifndef MAKEDATA_SHAPES_H
#define MAKEDATA_SHAPES_H

#include <functional>

#include "mesh.h"

// A closed surface around the Y axis, parametrised by u (around, 0..1) and
// v (from the bottom pole at 0 to the top pole at 1). Texture coordinates
// are (u, v) over the whole map. Quads between the poles, triangles at them.
void addBall(Mesh &mesh, Group &group, int segments, int rings, const std::function<Vec3(float u, float v)> &at);

// A tube through `rings` circles along a straight axis, with a flat
// polygon (segments corners) closing the far end and, if asked, the near one.
struct TubeRing {
    float along;  // distance along the axis from `base`
    float radius;
};
void addTube(Mesh &mesh, Group &group, Vec3 base, Vec3 axis, const std::vector<TubeRing> &rings, int segments,
             bool capNear);

// A leaf from its stalk end along `direction`, its face turned toward `up`.
void addLeaf(Mesh &mesh, Group &group, Vec3 base, Vec3 direction, Vec3 up, float length, float width, int rows);

// A box of half-size 1 centred on the origin whose edges are cut by
// `bevel`: six faces (quads), twelve edge strips (quads) and eight corner
// triangles, each set into its own group.
void addBevelledBox(Mesh &mesh, Group &faces, Group &caps, Group &edges, float bevel);

#endif

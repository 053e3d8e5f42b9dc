/*
 * Builds model parts by adding points to a Mesh and faces to a Group. The ball and the tube
 * remember the first index of each ring and reach the other points by adding to it, so they need
 * addVertex and addTexcoord to hand out consecutive numbers, with no other additions in between.
 * Vertices and texture coordinates are numbered separately, which lets one vertex at a seam carry
 * both ends of the texture. Vertex numbers count from 1, as the lookups with v - 1 show.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace {

const float PI = 3.14159265f;

// Two unit vectors a, b across the axis w with a x b = w.
void frameAround(Vec3 w, Vec3 &a, Vec3 &b)
{
    // The helper must not lie along w, or the cross product would vanish, so a nearly vertical
    // axis takes X instead of Y. For w = Y this gives a = Z and b = X, and Z x X is Y again.
    Vec3 helper = std::fabs(w.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    a = normalized(cross(helper, w));
    b = cross(w, a);
}

} // namespace

// Calls `at` once for each pole and `segments` times for each ring between them: 8 segments and 4
// rings give 2 + 3 * 8 = 26 vertices. `rings` must be at least 2, so that a ring lies between the
// poles. Faces point along (step in u) x (step in v), so `at` has to turn counter-clockwise seen
// from above as u grows for them to face outward.
void addBall(Mesh &mesh, Group &group, int segments, int rings, const std::function<Vec3(float, float)> &at)
{
    int bottom = mesh.addVertex(at(0.0f, 0.0f));
    std::vector<int> ringStart(rings + 1, 0);
    for (int j = 1; j < rings; j++) {
        float v = (float)j / rings;
        ringStart[j] = mesh.addVertex(at(0.0f, v));
        for (int i = 1; i < segments; i++)
            mesh.addVertex(at((float)i / segments, v));
    }
    int top = mesh.addVertex(at(0.0f, 1.0f));
    auto vertex = [&](int i, int j) {
        if (j == 0)
            return bottom;
        if (j == rings)
            return top;
        // Column `segments` wraps to the ring's first vertex, which closes the surface.
        return ringStart[j] + i % segments;
    };
    // Each row has segments + 1 texture coordinates. The last has u = 1 on the vertex that also
    // carries u = 0; sharing one would squeeze the whole map backwards into the last quad.
    std::vector<int> texStart(rings + 1);
    for (int j = 0; j <= rings; j++) {
        texStart[j] = mesh.addTexcoord(0.0f, (float)j / rings);
        for (int i = 1; i <= segments; i++) {
            // At the poles each triangle takes the middle of its span.
            float u = (j == 0 || j == rings) ? (i - 0.5f) / segments : (float)i / segments;
            mesh.addTexcoord(u, (float)j / rings);
        }
    }
    auto corner = [&](int i, int j) { return Corner{vertex(i, j), texStart[j] + i}; };
    for (int j = 0; j < rings; j++) {
        for (int i = 0; i < segments; i++) {
            // Triangle i takes pole coordinate i + 1, whose u is (i + 0.5) / segments: with 8
            // segments the first gets 0.0625, midway between its other corners at 0 and 0.125.
            if (j == 0)
                group.faces.push_back(Face{{Corner{bottom, texStart[0] + i + 1}, corner(i + 1, 1), corner(i, 1)}});
            else if (j == rings - 1)
                group.faces.push_back(Face{{corner(i, j), corner(i + 1, j), Corner{top, texStart[rings] + i + 1}}});
            else
                group.faces.push_back(Face{{corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)}});
        }
    }
}

// `axis` gives only the direction, since it is normalised; the distances come from the rings. At
// least two rings are needed, because the texture's v divides by rings.size() - 1, and `along`
// must grow from ring to ring for the sides to face outward.
void addTube(Mesh &mesh, Group &group, Vec3 base, Vec3 axis, const std::vector<TubeRing> &rings, int segments,
             bool capNear)
{
    Vec3 w = normalized(axis), a, b;
    frameAround(w, a, b);
    std::vector<int> start;
    for (const TubeRing &ring : rings) {
        start.push_back(mesh.addVertex(base + w * ring.along + a * ring.radius));
        for (int i = 1; i < segments; i++) {
            float t = 2.0f * PI * i / segments;
            mesh.addVertex(base + w * ring.along + (a * std::cos(t) + b * std::sin(t)) * ring.radius);
        }
    }
    std::vector<int> tex;
    for (size_t k = 0; k < rings.size(); k++) {
        tex.push_back(mesh.addTexcoord(0.0f, (float)k / (rings.size() - 1)));
        for (int i = 1; i <= segments; i++)
            mesh.addTexcoord((float)i / segments, (float)k / (rings.size() - 1));
    }
    for (size_t k = 0; k + 1 < rings.size(); k++) {
        for (int i = 0; i < segments; i++) {
            // The vertex index wraps at the seam, while the texture index below runs on to i + 1
            // and so reaches u = 1.
            int i1 = (i + 1) % segments;
            group.faces.push_back(Face{{Corner{start[k] + i, tex[k] + i}, Corner{start[k] + i1, tex[k] + i + 1},
                                        Corner{start[k + 1] + i1, tex[k + 1] + i + 1},
                                        Corner{start[k + 1] + i, tex[k + 1] + i}}});
        }
    }
    // Flat ends: the far one counter-clockwise about the axis, the near one the other way.
    std::vector<int> capTex;
    // The caps reuse the vertices of the end rings but map them to a circle in the texture instead
    // of the sides' strip.
    for (int i = 0; i < segments; i++) {
        float t = 2.0f * PI * i / segments;
        capTex.push_back(mesh.addTexcoord(0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)));
    }
    Face far, near;
    for (int i = 0; i < segments; i++) {
        far.corners.push_back(Corner{start.back() + i, capTex[i]});
        // Walks the ring backwards from the same start: with 6 segments the order is 0, 5, 4, 3,
        // 2, 1.
        near.corners.push_back(Corner{start.front() + (segments - i) % segments, capTex[(segments - i) % segments]});
    }
    group.faces.push_back(far);
    if (capNear)
        group.faces.push_back(near);
}

// `up` must not be parallel to `direction`, or there is no side direction. `rows` must be at least
// 2, because the triangles at both ends take their side corners from an inner row.
void addLeaf(Mesh &mesh, Group &group, Vec3 base, Vec3 direction, Vec3 up, float length, float width, int rows)
{
    Vec3 dir = normalized(direction);
    Vec3 side = normalized(cross(dir, up));
    Vec3 face = cross(side, dir);
    std::vector<int> left, mid, right, tl, tm, tr;
    for (int k = 0; k <= rows; k++) {
        float t = (float)k / rows;
        // The midrib bows toward the face and is back on the straight line at both ends; halfway
        // it stands 0.18 * 0.5 = 0.09 of the length above it.
        Vec3 m = base + dir * (length * t) + face * (0.18f * length * std::sin(PI * t) * (1.0f - t));
        // This is the reach to each side of the midrib, 0.85 * width halfway along. Only inner
        // rows use it: at t = 1 the rounded PI makes the sine slightly negative, and its power is
        // not a number.
        float w = width * std::pow(std::sin(PI * t), 0.7f) * (1.0f - 0.3f * t);
        // The leaf's halves rise from the midrib, as real leaves fold.
        Vec3 lift = face * (0.25f * w);
        mid.push_back(mesh.addVertex(m));
        tm.push_back(mesh.addTexcoord(0.5f, t));
        if (k > 0 && k < rows) {
            left.push_back(mesh.addVertex(m - side * w + lift));
            right.push_back(mesh.addVertex(m + side * w + lift));
            tl.push_back(mesh.addTexcoord(0.0f, t));
            tr.push_back(mesh.addTexcoord(1.0f, t));
        } else {
            // Placeholders that keep the lists indexed by row; no face refers to them.
            left.push_back(0);
            right.push_back(0);
            tl.push_back(0);
            tr.push_back(0);
        }
    }
    auto c = [](int v, int t) { return Corner{v, t}; };
    for (int k = 0; k < rows; k++) {
        // Going from the midrib to the right edge and then forward turns counter-clockwise seen
        // from the `face` side, and the left half is ordered to match.
        Corner m0 = c(mid[k], tm[k]), m1 = c(mid[k + 1], tm[k + 1]);
        if (k == 0) {
            group.faces.push_back(Face{{m0, c(right[1], tr[1]), m1}});
            group.faces.push_back(Face{{m0, m1, c(left[1], tl[1])}});
        } else if (k == rows - 1) {
            group.faces.push_back(Face{{m0, c(right[k], tr[k]), m1}});
            group.faces.push_back(Face{{m0, m1, c(left[k], tl[k])}});
        } else {
            group.faces.push_back(Face{{m0, c(right[k], tr[k]), c(right[k + 1], tr[k + 1]), m1}});
            group.faces.push_back(Face{{m0, m1, c(left[k + 1], tl[k + 1]), c(left[k], tl[k])}});
        }
    }
}

namespace {

const Vec3 AXES[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// The "up" of each face's picture: +Y on the sides, toward -Z on the top,
// toward +Z underneath.
Vec3 pictureUp(Vec3 n)
{
    if (n.y > 0.5f)
        return Vec3{0, 0, -1};
    if (n.y < -0.5f)
        return Vec3{0, 0, 1};
    return Vec3{0, 1, 0};
}

// Orders the corners of a convex polygon counter-clockwise seen from outside
// the box (the centroid's direction).
Face ringFace(Mesh &mesh, std::vector<int> vertices)
{
    Vec3 centre{0, 0, 0};
    for (int v : vertices)
        centre = centre + mesh.vertices[v - 1];
    centre = centre * (1.0f / vertices.size());
    // The direction from the origin to the centroid serves as the outward normal, which holds only
    // because the box is centred on the origin.
    Vec3 n = normalized(centre), a, b;
    frameAround(n, a, b);
    std::vector<std::pair<float, int>> order;
    for (int v : vertices) {
        Vec3 d = mesh.vertices[v - 1] - centre;
        // Since a x b = n, growing angles run counter-clockwise seen from outside, so sorting by
        // angle gives the winding.
        order.push_back({std::atan2(dot(d, b), dot(d, a)), v});
    }
    std::sort(order.begin(), order.end());
    Face f;
    for (size_t k = 0; k < order.size(); k++) {
        float t = 2.0f * PI * k / order.size();
        f.corners.push_back(Corner{order[k].second, mesh.addTexcoord(0.5f + 0.45f * std::cos(t), 0.5f + 0.45f * std::sin(t))});
    }
    return f;
}

} // namespace

void addBevelledBox(Mesh &mesh, Group &faces, Group &caps, Group &edges, float bevel)
{
    // The faces stay at distance 1 from the centre but shrink to this half-width: with bevel 0.1
    // the +X face has its corners at (1, ±0.9, ±0.9).
    float in = 1.0f - bevel;
    // Corner vertex of face f toward the signs (sx, sy) of its picture axes.
    int corner[6][2][2];
    for (int f = 0; f < 6; f++) {
        // right x up equals n, so the corner order below is counter-clockwise seen from outside.
        Vec3 n = AXES[f], up = pictureUp(n), right = cross(up, n);
        Face face;
        const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto &o : order) {
            float sx = o[0] ? 1.0f : -1.0f, sy = o[1] ? 1.0f : -1.0f;
            corner[f][o[0]][o[1]] = mesh.addVertex(n + right * (sx * in) + up * (sy * in));
            int t = mesh.addTexcoord(0.5f + 0.5f * sx, 0.5f + 0.5f * sy);
            face.corners.push_back(Corner{corner[f][o[0]][o[1]], t});
        }
        (n.y != 0.0f ? caps : faces).faces.push_back(face);
    }
    // Each edge strip joins the two corners that two neighbouring faces
    // have nearest that edge; each box corner joins three face corners.
    auto near = [&](int f, Vec3 target, float limit) {
        std::vector<int> found;
        for (int a = 0; a < 2; a++)
            for (int b = 0; b < 2; b++) {
                Vec3 d = mesh.vertices[corner[f][a][b] - 1] - target;
                if (dot(d, d) < limit)
                    found.push_back(corner[f][a][b]);
            }
        return found;
    };
    for (int f = 0; f < 6; f++) {
        for (int g = f + 1; g < 6; g++) {
            // Skips the opposite pairs: of the 15 pairs of faces, 12 meet in an edge.
            if (dot(AXES[f], AXES[g]) != 0.0f)
                continue;
            Vec3 edgeMid = AXES[f] + AXES[g];
            // The limits are squared distances. With bevel 0.1 the two corners next to an edge lie
            // at 0.01 + 0.81 = 0.82 from its middle, under the limit of 1.02, and the face's other
            // two at 4.42.
            std::vector<int> v = near(f, edgeMid, 2.0f * bevel * bevel + 1.0f), w = near(g, edgeMid, 2.0f * bevel * bevel + 1.0f);
            v.insert(v.end(), w.begin(), w.end());
            edges.faces.push_back(ringFace(mesh, v));
        }
    }
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                Vec3 tip{(float)sx, (float)sy, (float)sz};
                std::vector<int> v;
                for (int f = 0; f < 6; f++) {
                    if (dot(AXES[f], tip) < 0.5f)
                        continue;
                    // Each of the three faces at this tip gives one corner, at squared distance 2
                    // * bevel * bevel. The 0.001 keeps the strict comparison true even for a bevel
                    // of 0.
                    std::vector<int> n = near(f, tip, 3.0f * bevel * bevel + 0.001f);
                    v.insert(v.end(), n.begin(), n.end());
                }
                edges.faces.push_back(ringFace(mesh, v));
            }
}

// Geometry of a loaded model: size and placement, winding, facet and vertex
// normals, generated texture coordinates, welding, and its release.
#include "glm_gl.h"
#include "glm_internal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// ---- Vectors ----------------------------------------------------------------

GLfloat glmMax(GLfloat a, GLfloat b)
{
    return b > a ? b : a;
}

GLfloat glmAbs(GLfloat f)
{
    return f >= 0 ? f : -f;
}

GLfloat glmDot(const GLfloat *u, const GLfloat *v)
{
    glmAssert(u);
    glmAssert(v);
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

void glmCross(const GLfloat *u, const GLfloat *v, GLfloat *n)
{
    glmAssert(u);
    glmAssert(v);
    glmAssert(n);
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
}

void glmNormalize(GLfloat *v)
{
    glmAssert(v);
    GLfloat length = (GLfloat)sqrt((double)(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    // A zero vector (the normal of a degenerate triangle) has no direction
    // to keep; dividing would make it NaN.
    if (length == 0.0f)
        return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

GLboolean glmEqual(const GLfloat *u, const GLfloat *v, GLfloat epsilon)
{
    return glmAbs(u[0] - v[0]) < epsilon && glmAbs(u[1] - v[1]) < epsilon &&
           glmAbs(u[2] - v[2]) < epsilon;
}

// ---- Size and placement -----------------------------------------------------

// The smallest and largest coordinate on each axis; all 0 without vertices.
static void extremes(const GLMmodel *model, GLfloat *low, GLfloat *high)
{
    for (int axis = 0; axis < 3; axis++)
        low[axis] = high[axis] = model->numvertices ? model->vertices[3 + axis] : 0.0f;
    for (GLuint i = 1; i <= model->numvertices; i++) {
        const GLfloat *v = &model->vertices[3 * i];
        for (int axis = 0; axis < 3; axis++) {
            if (v[axis] > high[axis])
                high[axis] = v[axis];
            if (v[axis] < low[axis])
                low[axis] = v[axis];
        }
    }
}

GLfloat glmUnitize(GLMmodel *model)
{
    glmAssert(model);
    glmAssert(model->vertices);
    GLfloat low[3], high[3], size[3], centre[3];
    extremes(model, low, high);
    for (int axis = 0; axis < 3; axis++) {
        size[axis] = high[axis] - low[axis];
        centre[axis] = (high[axis] + low[axis]) / 2.0f;
    }
    GLfloat scale = 2.0f / glmMax(glmMax(size[0], size[1]), size[2]);
    for (GLuint i = 1; i <= model->numvertices; i++) {
        GLfloat *v = &model->vertices[3 * i];
        for (int axis = 0; axis < 3; axis++) {
            v[axis] -= centre[axis];
            v[axis] *= scale;
        }
    }
    return scale;
}

void glmDimensions(GLMmodel *model, GLfloat *dimensions)
{
    glmAssert(model);
    glmAssert(model->vertices);
    glmAssert(dimensions);
    GLfloat low[3], high[3];
    extremes(model, low, high);
    for (int axis = 0; axis < 3; axis++)
        dimensions[axis] = high[axis] - low[axis];
}

void glmScale(GLMmodel *model, GLfloat scale)
{
    for (GLuint i = 1; i <= model->numvertices; i++) {
        model->vertices[3 * i + 0] *= scale;
        model->vertices[3 * i + 1] *= scale;
        model->vertices[3 * i + 2] *= scale;
    }
}

// ---- Winding and normals ----------------------------------------------------

static void swapCorners(GLuint *indices)
{
    GLuint first = indices[0];
    indices[0] = indices[2];
    indices[2] = first;
}

static void negate(GLfloat *vectors, GLuint count)
{
    for (GLuint i = 3; i < 3 * (count + 1); i++)
        vectors[i] = -vectors[i];
}

void glmReverseWinding(GLMmodel *model)
{
    glmAssert(model);
    for (GLuint i = 0; i < model->numtriangles; i++) {
        GLMtriangle *t = &model->triangles[i];
        swapCorners(t->vindices);
        if (model->numnormals)
            swapCorners(t->nindices);
        if (model->numtexcoords)
            swapCorners(t->tindices);
    }
    negate(model->facetnorms, model->numfacetnorms);
    negate(model->normals, model->numnormals);
}

void glmFacetNormals(GLMmodel *model)
{
    glmAssert(model);
    glmAssert(model->vertices);
    free(model->facetnorms);
    model->numfacetnorms = model->numtriangles;
    model->facetnorms = (GLfloat *)calloc(3 * ((size_t)model->numfacetnorms + 1), sizeof(GLfloat));
    for (GLuint i = 0; i < model->numtriangles; i++) {
        GLMtriangle *t = &model->triangles[i];
        t->findex = i + 1;
        const GLfloat *a = &model->vertices[3 * t->vindices[0]];
        const GLfloat *b = &model->vertices[3 * t->vindices[1]];
        const GLfloat *c = &model->vertices[3 * t->vindices[2]];
        GLfloat u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        GLfloat v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        GLfloat *n = &model->facetnorms[3 * (i + 1)];
        glmCross(u, v, n);
        glmNormalize(n);
    }
}

static const GLfloat *facetNormalOf(const GLMmodel *model, GLuint triangle)
{
    return &model->facetnorms[3 * model->triangles[triangle].findex];
}

// The first corner of triangle t that uses vertex.
static int cornerOf(const GLMtriangle *t, GLuint vertex)
{
    return t->vindices[0] == vertex ? 0 : t->vindices[1] == vertex ? 1 : 2;
}

void glmVertexNormals(GLMmodel *model, GLfloat angle)
{
    glmAssert(model);
    glmAssert(model->facetnorms);
    GLfloat cosAngle = (GLfloat)cos(angle * 3.141592653589793 / 180.0);

    free(model->normals);
    GLfloat *normals = (GLfloat *)calloc(3 * (3 * (size_t)model->numtriangles + 1), sizeof(GLfloat));

    // Every vertex's list runs from the highest-numbered triangle using it
    // down to the lowest; the nodes come from one block.
    GLMnode *nodes = (GLMnode *)malloc(sizeof(GLMnode) * (3 * (size_t)model->numtriangles + 1));
    GLMnode **heads = (GLMnode **)calloc((size_t)model->numvertices + 1, sizeof(GLMnode *));
    for (GLuint i = 0; i < model->numtriangles; i++) {
        GLMtriangle *t = &model->triangles[i];
        for (int corner = 0; corner < 3; corner++) {
            GLMnode *node = &nodes[3 * (size_t)i + corner];
            node->index = i;
            node->next = heads[t->vindices[corner]];
            heads[t->vindices[corner]] = node;
        }
        // A triangle that uses one vertex at two corners gets a normal at
        // only the first of them; the other must not keep an index into the
        // released array.
        t->nindices[0] = t->nindices[1] = t->nindices[2] = 0;
    }

    GLuint count = 1;
    for (GLuint v = 1; v <= model->numvertices; v++) {
        if (!heads[v]) {
            fprintf(stderr, "glmVertexNormals(): vertex w/o a triangle\n");
            continue;
        }
        const GLfloat *reference = facetNormalOf(model, heads[v]->index);
        GLfloat sum[3] = {0.0f, 0.0f, 0.0f};
        bool anyAveraged = false;
        for (GLMnode *node = heads[v]; node; node = node->next) {
            const GLfloat *facet = facetNormalOf(model, node->index);
            node->averaged = glmDot(facet, reference) > cosAngle;
            if (node->averaged) {
                sum[0] += facet[0];
                sum[1] += facet[1];
                sum[2] += facet[2];
                anyAveraged = true;
            }
        }
        GLuint averagedIndex = 0;
        if (anyAveraged) {
            glmNormalize(sum);
            memcpy(&normals[3 * count], sum, sizeof sum);
            averagedIndex = count++;
        }
        for (GLMnode *node = heads[v]; node; node = node->next) {
            GLMtriangle *t = &model->triangles[node->index];
            GLuint index = averagedIndex;
            if (!node->averaged) {
                memcpy(&normals[3 * count], facetNormalOf(model, node->index), 3 * sizeof(GLfloat));
                index = count++;
            }
            t->nindices[cornerOf(t, v)] = index;
        }
    }
    free(nodes);
    free(heads);

    model->numnormals = count - 1;
    model->normals = (GLfloat *)realloc(normals, 3 * sizeof(GLfloat) * count);
}

// ---- Texture coordinates ----------------------------------------------------

// Gives every corner of every grouped triangle the texture coordinate with
// the number of its vertex (from vertex) or of its normal.
static void texcoordsFromCorners(GLMmodel *model, bool fromVertex)
{
    for (GLMgroup *group = model->groups; group; group = group->next) {
        for (GLuint i = 0; i < group->numtriangles; i++) {
            GLMtriangle *t = &model->triangles[group->triangles[i]];
            memcpy(t->tindices, fromVertex ? t->vindices : t->nindices, sizeof t->tindices);
        }
    }
}

static void replaceTexcoords(GLMmodel *model, GLuint count)
{
    free(model->texcoords);
    model->numtexcoords = count;
    model->texcoords = (GLfloat *)calloc(2 * ((size_t)count + 1), sizeof(GLfloat));
}

void glmLinearTexture(GLMmodel *model)
{
    glmAssert(model);
    replaceTexcoords(model, model->numvertices);
    GLfloat dimensions[3];
    glmDimensions(model, dimensions);
    GLfloat scalefactor = 2.0f / glmAbs(glmMax(glmMax(dimensions[0], dimensions[1]), dimensions[2]));
    for (GLuint i = 1; i <= model->numvertices; i++) {
        GLfloat x = model->vertices[3 * i + 0] * scalefactor;
        GLfloat y = model->vertices[3 * i + 2] * scalefactor;
        model->texcoords[2 * i + 0] = (x + 1.0f) / 2.0f;
        model->texcoords[2 * i + 1] = (y + 1.0f) / 2.0f;
    }
    texcoordsFromCorners(model, true);
}

void glmSpheremapTexture(GLMmodel *model)
{
    glmAssert(model);
    glmAssert(model->normals);
    replaceTexcoords(model, model->numnormals);
    for (GLuint i = 1; i <= model->numnormals; i++) {
        GLfloat z = model->normals[3 * i + 0];
        GLfloat y = model->normals[3 * i + 1];
        GLfloat x = model->normals[3 * i + 2];
        GLfloat r = (GLfloat)sqrt((double)(x * x + y * y));
        GLfloat rho = (GLfloat)sqrt((double)(r * r + z * z));
        GLfloat theta = 0.0f, phi = 0.0f;
        if (r != 0.0f) {
            phi = z == 0.0f ? 1.5707964f : (GLfloat)acos(z / rho);
            theta = y == 0.0f ? 1.5707961f : (GLfloat)(asin(y / r) + 1.570796325);
        }
        model->texcoords[2 * i + 0] = (GLfloat)(theta / 3.14159265);
        model->texcoords[2 * i + 1] = (GLfloat)(phi / 3.14159265);
    }
    texcoordsFromCorners(model, false);
}

// ---- Welding ----------------------------------------------------------------
// Kept vectors are filed in a hash of cubic cells 4 * epsilon wide. A vector
// within epsilon of a kept one lies in a cell between those of its own
// coordinates minus and plus epsilon (the cell of a coordinate never
// decreases as the coordinate grows, rounding included), so only those cells
// are searched. Each cell's vectors are chained in keeping order, so the
// first match in a chain is its lowest-numbered, and the lowest of those is
// the first match in keeping order. Cells are told apart by a 64-bit hash of
// their coordinates: two cells that share one merely share a chain, whose
// vectors are all compared anyway.

struct WeldCell {
    uint64_t key; // 0: empty
    GLuint first, last;
};

struct WeldHash {
    WeldCell *cells;
    size_t mask;
    GLuint *next; // next kept vector of the same chain, by kept number
    double width;
};

static int64_t cellOf(const WeldHash *hash, double coordinate)
{
    const double limit = 4.0e18;
    double q = coordinate / hash->width;
    if (q != q)
        return 0;
    q = q < -limit ? -limit : q > limit ? limit : q;
    return (int64_t)floor(q);
}

static uint64_t mixCell(int64_t x, int64_t y, int64_t z)
{
    uint64_t h = (uint64_t)x * 0x9E3779B97F4A7C15ull ^ (uint64_t)y * 0xC2B2AE3D27D4EB4Full ^
                 (uint64_t)z * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// The slot of the cell at x, y, z: its own, or the empty one it would take.
static WeldCell *cellAt(const WeldHash *hash, int64_t x, int64_t y, int64_t z, uint64_t *keyOut)
{
    uint64_t key = mixCell(x, y, z) | 1;
    // Runs of eight cells along x share a block of slots: vectors that come
    // in spatial order search memory already cached, and the blocks lie
    // spread like any hash.
    size_t slot = (size_t)((mixCell(x >> 3, y, z) << 3) | (uint64_t)(x & 7)) & hash->mask;
    while (hash->cells[slot].key && hash->cells[slot].key != key)
        slot = (slot + 1) & hash->mask;
    *keyOut = key;
    return &hash->cells[slot];
}

static void fileKept(WeldHash *hash, const GLfloat *v, GLuint kept)
{
    uint64_t key;
    WeldCell *cell = cellAt(hash, cellOf(hash, v[0]), cellOf(hash, v[1]), cellOf(hash, v[2]), &key);
    if (cell->first)
        hash->next[cell->last] = kept;
    else {
        cell->key = key;
        cell->first = kept;
    }
    cell->last = kept;
    hash->next[kept] = 0;
}

// The lowest-numbered kept vector within epsilon of v, or 0.
static GLuint findKept(const WeldHash *hash, const GLfloat *kept, const GLfloat *v, GLfloat epsilon)
{
    int64_t low[3], high[3];
    for (int axis = 0; axis < 3; axis++) {
        low[axis] = cellOf(hash, (double)v[axis] - (double)epsilon);
        high[axis] = cellOf(hash, (double)v[axis] + (double)epsilon);
    }
    GLuint best = 0;
    for (int64_t x = low[0]; x <= high[0]; x++) {
        for (int64_t y = low[1]; y <= high[1]; y++) {
            for (int64_t z = low[2]; z <= high[2]; z++) {
                uint64_t key;
                const WeldCell *cell = cellAt(hash, x, y, z, &key);
                for (GLuint k = cell->first; k && (!best || k < best); k = hash->next[k]) {
                    if (glmEqual(v, &kept[3 * k], epsilon)) {
                        best = k;
                        break;
                    }
                }
            }
        }
    }
    return best;
}

// Welds vectors 1 ... count: kept receives the distinct ones (room for
// count + 1), slots the kept number of every vector. Returns the kept count.
static GLuint weld(const GLfloat *vectors, GLuint count, GLfloat epsilon, GLfloat *kept, GLuint *slots)
{
    // Nothing is within a tolerance that is not above 0 (or NaN).
    bool matchable = epsilon > 0.0f;
    WeldHash hash = {nullptr, 0, nullptr, 4.0 * (double)epsilon};
    if (matchable) {
        // At most one cell a vector: at least half the slots stay empty.
        size_t size = 64;
        while (size < 2 * (size_t)count)
            size *= 2;
        hash.cells = (WeldCell *)calloc(size, sizeof(WeldCell));
        hash.mask = size - 1;
        hash.next = (GLuint *)malloc(sizeof(GLuint) * ((size_t)count + 1));
    }
    GLuint numkept = 0;
    for (GLuint i = 1; i <= count; i++) {
        const GLfloat *v = &vectors[3 * i];
        // A vector with an infinite or NaN coordinate equals no other.
        bool finite = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
        GLuint slot = matchable && finite ? findKept(&hash, kept, v, epsilon) : 0;
        if (!slot) {
            slot = ++numkept;
            memcpy(&kept[3 * slot], v, 3 * sizeof(GLfloat));
            if (matchable && finite)
                fileKept(&hash, v, slot);
        }
        slots[i] = slot;
    }
    free(hash.cells);
    free(hash.next);
    return numkept;
}

GLfloat *glmWeldVectors(GLfloat *vectors, GLuint *numvectors, GLfloat epsilon)
{
    size_t floats = 3 * ((size_t)*numvectors + 1);
    GLfloat *copy = (GLfloat *)malloc(sizeof(GLfloat) * floats);
    memcpy(copy, vectors, sizeof(GLfloat) * floats);
    GLuint *slots = (GLuint *)malloc(sizeof(GLuint) * ((size_t)*numvectors + 1));
    GLuint numkept = weld(vectors, *numvectors, epsilon, copy, slots);
    for (GLuint i = 1; i <= *numvectors; i++)
        vectors[3 * i] = (GLfloat)slots[i];
    free(slots);
    *numvectors = numkept;
    return copy;
}

void glmWeld(GLMmodel *model, GLfloat epsilon)
{
    // The slots are kept as integers rather than read back from floats, which
    // would lose them beyond 2^24 vertices.
    GLfloat *kept = (GLfloat *)malloc(sizeof(GLfloat) * 3 * ((size_t)model->numvertices + 1));
    memset(kept, 0, 3 * sizeof(GLfloat));
    GLuint *slots = (GLuint *)malloc(sizeof(GLuint) * ((size_t)model->numvertices + 1));
    GLuint numkept = weld(model->vertices, model->numvertices, epsilon, kept, slots);
    for (GLuint i = 0; i < model->numtriangles; i++) {
        GLuint *corners = model->triangles[i].vindices;
        corners[0] = slots[corners[0]];
        corners[1] = slots[corners[1]];
        corners[2] = slots[corners[2]];
    }
    free(slots);
    free(model->vertices);
    model->numvertices = numkept;
    model->vertices = (GLfloat *)realloc(kept, sizeof(GLfloat) * 3 * ((size_t)numkept + 1));
}

// ---- Release ----------------------------------------------------------------

void glmDelete(GLMmodel *model)
{
    glmAssert(model);
    free(model->pathname);
    free(model->mtllibname);
    free(model->vertices);
    free(model->normals);
    free(model->texcoords);
    free(model->facetnorms);
    free(model->triangles);
    glmFreeMaterials(model);
    for (GLuint i = 0; i < model->numtextures; i++) {
        free(model->textures[i].name);
        // A texture whose image did not load has no GL texture (0): a
        // program that only reads models then makes no GL call.
        if (model->textures[i].id != 0)
            glDeleteTextures(1, &model->textures[i].id);
    }
    free(model->textures);
    while (model->groups) {
        GLMgroup *group = model->groups;
        model->groups = group->next;
        free(group->name);
        free(group->triangles);
        free(group);
    }
    free(model);
}

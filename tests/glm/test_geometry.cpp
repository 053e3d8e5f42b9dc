// Geometry operations: the worked examples, the mended size and zero-vector
// cases, welding against the definition it shortens, and the assertions.
#include "glm_fixtures.h"
#include "island.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Checks the geometry functions of the model library against small models whose results can be
// worked out by hand. Most tests parse a short OBJ text into a model, call one or more operations
// on it and compare the arrays it then holds. The helpers turn raw float arrays into vectors so
// that a failure prints the values. Model arrays count from 1 and leave slot 0 unused, so element
// i starts at 3 * i. Order matters where one step feeds another: facet normals are computed before
// vertex normals, which are averaged from them.
static std::vector<float> vec3(const GLfloat *v)
{
    return {v[0], v[1], v[2]};
}

// The extremes of every axis, as (min x, max x, min y, max y, min z, max z).
static std::vector<float> extent(const GLMmodel *m)
{
    // Starting from inverted infinities lets the first vertex set both ends of each axis; a model
    // without vertices would give these values back.
    std::vector<float> e = {INFINITY, -INFINITY, INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (GLuint i = 1; i <= m->numvertices; i++) {
        for (int a = 0; a < 3; a++) {
            e[2 * a] = std::min(e[2 * a], m->vertices[3 * i + a]);
            e[2 * a + 1] = std::max(e[2 * a + 1], m->vertices[3 * i + a]);
        }
    }
    return e;
}

TEST(Geometry, VectorFunctions)
{
    EXPECT_EQ(glmMax(1, 2), 2);
    EXPECT_EQ(glmMax(-0.0f, 0.0f), -0.0f);
    // EXPECT_EQ treats -0.0f and 0.0f as equal, so only the sign bit shows which argument came
    // back.
    EXPECT_TRUE(std::signbit(glmMax(-0.0f, 0.0f))); // a on a tie
    EXPECT_EQ(glmAbs(-3), 3);
    const GLfloat x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    GLfloat n[3];
    glmCross(x, y, n);
    EXPECT_EQ(vec3(n), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(glmDot(x, y), 0);
    GLfloat v[3] = {3, 0, 4};
    glmNormalize(v);
    EXPECT_EQ(vec3(v), (std::vector<float>{0.6f, 0, 0.8f}));
    GLfloat zero[3] = {0, 0, 0};
    glmNormalize(zero); // mended: unchanged, not NaN
    EXPECT_EQ(vec3(zero), (std::vector<float>{0, 0, 0}));
    const GLfloat a[3] = {0, 0, 0}, b[3] = {0.01f, 0, 0}, c[3] = {0.005f, -0.005f, 0.005f};
    // The x values differ by exactly 0.01f, the same float as epsilon, so a comparison with <=
    // would fail here.
    EXPECT_FALSE(glmEqual(a, b, 0.01f)); // strictly below epsilon
    EXPECT_TRUE(glmEqual(a, c, 0.01f));
}

TEST(Geometry, UnitizeFitsTheCube)
{
    TempDir dir;
    Model m(readText("v -1 -1 -1\nv 3 1 1\nv 0 0 0\n"));
    // The box measures 4 by 2 by 2, so the scale is 2 / 4 = 0.5. Its centre (1, 0, 0) moves to the
    // origin, and only the longest axis reaches -1 and 1.
    EXPECT_FLOAT_EQ(glmUnitize(m.model), 0.5f);
    EXPECT_EQ(extent(m.model), (std::vector<float>{-1, 1, -0.5f, 0.5f, -0.5f, 0.5f}));

    // Mended: each axis is measured as max - min, so a model away from the
    // origin fills the cube too.
    Model away(readText("v 2 0 0\nv 4 1 1\n"));
    GLfloat dimensions[3];
    glmDimensions(away.model, dimensions);
    EXPECT_EQ(vec3(dimensions), (std::vector<float>{2, 1, 1}));
    // The longest side is already 2, so the scale is 1 and the model is only moved, by its centre
    // (3, 0.5, 0.5).
    EXPECT_FLOAT_EQ(glmUnitize(away.model), 1.0f);
    EXPECT_EQ(extent(away.model), (std::vector<float>{-1, 1, -0.5f, 0.5f, -0.5f, 0.5f}));

    glmScale(away.model, 2);
    EXPECT_EQ(extent(away.model), (std::vector<float>{-2, 2, -1, 1, -1, 1}));
}

TEST(Geometry, FacetNormalAndReverseWinding)
{
    TempDir dir;
    // The second face names vertex 2 twice and so has no area, which leaves its normal without a
    // direction.
    Model m(readText("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n"
                     "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 2/2/1 2/2/1\n"));
    glmFacetNormals(m.model);
    ASSERT_EQ(m->numfacetnorms, 2u);
    EXPECT_EQ(vec3(&m->facetnorms[3]), (std::vector<float>{0, 0, 1}));
    // findex holds the slot in facetnorms, which is the triangle's position plus one.
    EXPECT_EQ(m->triangles[0].findex, 1u);
    EXPECT_EQ(m->triangles[1].findex, 2u);
    // A degenerate triangle gets a zero normal (mended: no NaN).
    EXPECT_EQ(vec3(&m->facetnorms[6]), (std::vector<float>{0, 0, 0}));

    // The copy is taken after glmFacetNormals has set findex, so the memcmp below covers that
    // field as well.
    std::vector<GLMtriangle> before(m->triangles, m->triangles + 2);
    glmReverseWinding(m.model);
    // Reversing swaps the first and last corners, and the texture indices move with their
    // vertices. Facet and vertex normals are negated too, so that they still agree with the new
    // winding.
    EXPECT_EQ(m->triangles[0].vindices[0], 3u);
    EXPECT_EQ(m->triangles[0].tindices[2], 1u);
    EXPECT_EQ(vec3(&m->facetnorms[3]), (std::vector<float>{0, 0, -1}));
    EXPECT_EQ(vec3(&m->normals[3]), (std::vector<float>{0, 0, -1}));
    glmReverseWinding(m.model);
    EXPECT_EQ(memcmp(before.data(), m->triangles, 2 * sizeof(GLMtriangle)), 0);
    EXPECT_EQ(vec3(&m->facetnorms[3]), (std::vector<float>{0, 0, 1}));
}

// The normal of corner c of triangle t.
static std::vector<float> cornerNormal(const GLMmodel *m, int t, int c)
{
    return vec3(&m->normals[3 * m->triangles[t].nindices[c]]);
}

TEST(Geometry, VertexNormalsAverageWithinTheAngleOfTheHeadTriangle)
{
    TempDir dir;
    // Two triangles over the edge 1-2, their normals 60 degrees apart.
    const float s = std::sqrt(3.0f) / 2;
    // The second triangle runs along the edge the other way and its normal is (0, s, 0.5), whose
    // dot product with (0, 0, 1) is 0.5, the cosine of 60 degrees.
    std::string text = "v 0 0 0\nv 1 0 0\nv 0.5 1 0\nv 0.5 -0.5 " + std::to_string(s) + "\nf 1 2 3\nf 2 1 4\n";
    Model m(readText(text));
    glmFacetNormals(m.model);
    glmVertexNormals(m.model, 90);
    // The expected average comes from the model's own facet normals, because std::to_string keeps
    // only six decimals of s.
    std::vector<float> sum = {m->facetnorms[3] + m->facetnorms[6], m->facetnorms[4] + m->facetnorms[7],
                              m->facetnorms[5] + m->facetnorms[8]};
    GLfloat expected[3] = {sum[0], sum[1], sum[2]};
    glmNormalize(expected);
    // These pairs are (triangle, corner) for both ends of the shared edge: vertices 1 and 2 in the
    // first triangle, 2 and 1 in the second.
    for (auto corner : {std::pair<int, int>{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        std::vector<float> n = cornerNormal(m.model, corner.first, corner.second);
        for (int a = 0; a < 3; a++)
            EXPECT_NEAR(n[a], expected[a], 1e-6) << corner.first << corner.second;
    }
    // The shared vertices use one normal each; the others their facet's.
    EXPECT_EQ(m->triangles[0].nindices[0], m->triangles[1].nindices[1]);
    EXPECT_EQ(cornerNormal(m.model, 0, 2), vec3(&m->facetnorms[3]));
    // Two averaged normals for vertices 1 and 2, and one each for vertices 3 and 4.
    EXPECT_EQ(m->numnormals, 4u);

    // At 30 degrees nothing is averaged with the other face.
    glmVertexNormals(m.model, 30);
    EXPECT_EQ(cornerNormal(m.model, 0, 0), vec3(&m->facetnorms[3]));
    EXPECT_EQ(cornerNormal(m.model, 1, 1), vec3(&m->facetnorms[6]));
}

TEST(Geometry, CubeCornersKeepTheirFacesNormals)
{
    TempDir dir;
    Model m(readText("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                     "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n"));
    glmFacetNormals(m.model);
    // Neighbouring faces stand exactly at the limit of 90 degrees, which must not count as within
    // it.
    glmVertexNormals(m.model, 90);
    for (GLuint t = 0; t < m->numtriangles; t++) {
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(cornerNormal(m.model, (int)t, c), vec3(&m->facetnorms[3 * (t + 1)])) << t << c;
    }
    // Each of the 8 corners: one normal shared within the head's face, one
    // per triangle of the two perpendicular faces.
    std::vector<int> perVertex(9, 0);
    // Each quad becomes two triangles, so 12 triangles give 36 corners, the sum that numnormals
    // must stay below.
    for (GLuint t = 0; t < m->numtriangles; t++)
        for (int c = 0; c < 3; c++)
            perVertex[m->triangles[t].vindices[c]]++;
    GLuint expected = 0;
    for (GLuint v = 1; v <= 8; v++)
        expected += (GLuint)perVertex[v]; // at most one normal per corner ...
    EXPECT_LT(m->numnormals, expected);   // ... fewer, as the head's face shares one
}

TEST(Geometry, DegenerateTriangleAndUnusedVertex)
{
    TempDir dir;
    // Vertex 4 belongs to no face. The second face has its three vertices on one line and the
    // third repeats vertex 1, so neither has an area.
    Model m(readText("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nv 2 0 0\nf 1 2 3\nf 1 2 5\nf 1 1 2\n"));
    glmFacetNormals(m.model);
    CaptureStderr();
    glmVertexNormals(m.model, 90);
    // The comparison is exact, so the warning must appear once, for the one unused vertex.
    EXPECT_EQ(GetCapturedStderr(), "glmVertexNormals(): vertex w/o a triangle\n");
    for (GLuint i = 1; i <= m->numnormals; i++)
        for (int a = 0; a < 3; a++)
            EXPECT_FALSE(std::isnan(m->normals[3 * i + a]));
    // The corner that repeats a vertex points at slot 0, never past the array.
    for (GLuint t = 0; t < m->numtriangles; t++)
        for (int c = 0; c < 3; c++)
            EXPECT_LE(m->triangles[t].nindices[c], m->numnormals);
}

TEST(Geometry, TextureCoordinateGenerators)
{
    TempDir dir;
    Model m(readText("v 1 0 -1\nv -1 1 1\nv 0 -1 0\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\nf 1//1 2//2 3//3\n"));
    glmLinearTexture(m.model);
    ASSERT_EQ(m->numtexcoords, 3u);
    // The first vertex has x = 1 and z = -1 and gets (1, 0), as (x + 1) / 2 and (z + 1) / 2 give;
    // y plays no part.
    EXPECT_EQ(m->texcoords[2], 1.0f);
    EXPECT_EQ(m->texcoords[3], 0.0f);
    EXPECT_EQ(m->triangles[0].tindices[2], 3u);

    // A second generator replaces the coordinates of the first, so the count stays 3. These follow
    // from the normals: directions z, y and x give about (0.5, 0.5), (1, 0.5) and (0, 0).
    glmSpheremapTexture(m.model);
    ASSERT_EQ(m->numtexcoords, 3u);
    EXPECT_EQ(m->texcoords[2], 0.49999994f);
    EXPECT_EQ(m->texcoords[3], 0.5f);
    EXPECT_EQ(m->texcoords[4], 1.0f);
    EXPECT_EQ(m->texcoords[5], 0.5f);
    EXPECT_EQ(m->texcoords[6], 0.0f);
    EXPECT_EQ(m->texcoords[7], 0.0f);
    EXPECT_EQ(m->triangles[0].tindices[1], 2u);
}

TEST(Geometry, WeldExample)
{
    TempDir dir;
    Model m(readText("v 0 0 0\nv 1 0 0\nv 0.005 0 0\nf 1 2 3\nf 3 2 1\n"));
    // Vertex 3 lies 0.005 from vertex 1 and is merged into it. Both faces stay, with their corners
    // renumbered to the two vertices left.
    glmWeld(m.model, 0.01f);
    ASSERT_EQ(m->numvertices, 2u);
    EXPECT_EQ(vec3(&m->vertices[3]), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(vec3(&m->vertices[6]), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(m->triangles[0].vindices[2], 1u);
    EXPECT_EQ(m->triangles[1].vindices[0], 1u);
}

// The definition: each vector against the kept ones in order, first match.
static std::vector<GLuint> weldByDefinition(const std::vector<float> &vectors, float epsilon,
                                            std::vector<float> *kept)
{
    std::vector<GLuint> slots(vectors.size() / 3, 0);
    kept->assign(3, 0.0f);
    // Vectors are compared with kept ones only, so closeness does not chain: x values 0, 0.008 and
    // 0.016 with epsilon 0.01 get slots 1, 1 and 2. A vector with a NaN matches nothing and takes
    // a slot of its own.
    for (size_t i = 1; i < slots.size(); i++) {
        GLuint slot = 0;
        for (size_t k = 1; k < kept->size() / 3 && !slot; k++)
            if (glmEqual(&vectors[3 * i], &(*kept)[3 * k], epsilon))
                slot = (GLuint)k;
        if (!slot) {
            kept->insert(kept->end(), &vectors[3 * i], &vectors[3 * i + 3]);
            slot = (GLuint)(kept->size() / 3 - 1);
        }
        slots[i] = slot;
    }
    return slots;
}

TEST(Geometry, WeldGivesWhatTheDefinitionGives)
{
    // The fixed seed repeats the same points on every run, while each epsilon draws new ones.
    std::mt19937 random(11);
    // At 0 nothing merges, not even identical vectors, since a difference must be below epsilon.
    // The huge values test the far end of the range.
    for (float epsilon : {0.0f, 1e-7f, 0.01f, 0.05f, 0.3f, 1e30f, INFINITY}) {
        SCOPED_TRACE(epsilon);
        // Clustered points on a coarse grid, so that many lie near one
        // another and near cell borders, plus a few that equal nothing.
        std::vector<float> vectors(3, 0.0f);
        std::uniform_int_distribution<int> cell(-20, 20);
        std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
        for (int i = 0; i < 3000; i++)
            for (int a = 0; a < 3; a++)
                vectors.push_back(cell(random) * 0.05f + jitter(random));
        // The last two vectors are identical and must share a slot for every epsilon but 0.
        vectors.insert(vectors.end(), {NAN, 0, 0, INFINITY, 1, 1, 3e38f, -3e38f, 0, 3e38f, -3e38f, 0});
        std::vector<float> expectedKept;
        std::vector<GLuint> expected = weldByDefinition(vectors, epsilon, &expectedKept);

        // glmWeldVectors writes each vector's slot over its x value, so it works on a copy.
        std::vector<float> weldInput = vectors;
        // The count leaves out slot 0. It goes in as the number of vectors and comes back as the
        // number kept.
        GLuint count = (GLuint)(vectors.size() / 3 - 1);
        GLfloat *kept = glmWeldVectors(weldInput.data(), &count, epsilon);
        // This must stop the test on a mismatch, because memcmp below reads count vectors from
        // both arrays.
        ASSERT_EQ(count, expectedKept.size() / 3 - 1);
        // Bytes are compared because a kept NaN would not equal itself as a float.
        EXPECT_EQ(memcmp(kept + 3, expectedKept.data() + 3, 3 * sizeof(float) * count), 0);
        for (size_t i = 1; i < expected.size(); i++)
            ASSERT_EQ(weldInput[3 * i], (float)expected[i]) << i;
        free(kept);
    }
}

TEST(GeometryDeathTest, BrokenPreconditionsNameTheExpression)
{
    // Every pointer in the zeroed model is null, so a call gets past the check of the model itself
    // and fails on the array it needs.
    GLMmodel empty = {};
    const GLfloat v[3] = {0, 0, 0};
    EXPECT_DEATH(glmDot(nullptr, v), "Assertion failed: u, file glm");
    EXPECT_DEATH(glmCross(v, v, nullptr), "Assertion failed: n, file glm");
    EXPECT_DEATH(glmNormalize(nullptr), "Assertion failed: v, file glm");
    EXPECT_DEATH(glmUnitize(&empty), "Assertion failed: model->vertices, file glm");
    EXPECT_DEATH(glmDimensions(nullptr, nullptr), "Assertion failed: model, file glm");
    EXPECT_DEATH(glmVertexNormals(&empty, 90), "Assertion failed: model->facetnorms, file glm");
    EXPECT_DEATH(glmSpheremapTexture(&empty), "Assertion failed: model->normals, file glm");
    EXPECT_DEATH(glmDelete(nullptr), "Assertion failed: model, file glm");
    EXPECT_DEATH(glmDraw(&empty, GLM_NONE), "Assertion failed: model->vertices, file glm");
    EXPECT_DEATH(glmWriteOBJ(nullptr, "x.obj", GLM_NONE), "Assertion failed: model, file glm");
}

// The OBJ reader: counts, fans and face forms, groups, materials, progress,
// and files it must refuse without reading outside its arrays.
#include "glm_fixtures.h"
#include "glm_internal.h"
#include "island.h"

#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <random>
#include <stdexcept>
#include <unistd.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

static std::vector<std::string> groupNames(const GLMmodel *model)
{
    std::vector<std::string> names;
    for (const GLMgroup *g = model->groups; g; g = g->next)
        names.push_back(g->name);
    return names;
}

static std::vector<GLuint> corners(const GLuint *indices)
{
    return {indices[0], indices[1], indices[2]};
}

TEST(ObjReader, OneTriangleWithoutGroupsOrMaterials)
{
    TempDir dir;
    Model m(readText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    EXPECT_EQ(m->numvertices, 3u);
    EXPECT_EQ(m->numtriangles, 1u);
    EXPECT_EQ(m->numgroups, 1u);
    EXPECT_STREQ(m->groups->name, "default");
    ASSERT_EQ(m->groups->numtriangles, 1u);
    EXPECT_EQ(m->groups->triangles[0], 0u);
    EXPECT_EQ(m->nummaterials, 0u);
    EXPECT_EQ(m->materials, nullptr);
    EXPECT_EQ(m->normals, nullptr);
    EXPECT_EQ(m->texcoords, nullptr);
    EXPECT_EQ(m->mtllibname, nullptr);
    EXPECT_STREQ(m->pathname, "model.obj");
    EXPECT_EQ(corners(m->triangles[0].vindices), (std::vector<GLuint>{1, 2, 3}));
    EXPECT_EQ(m->triangles[0].findex, 0xFFFFFFFFu);
    EXPECT_EQ(corners(m->triangles[0].vecini), (std::vector<GLuint>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    EXPECT_FLOAT_EQ(m->vertices[3 * 2], 1.0f);
    EXPECT_FLOAT_EQ(m->vertices[3 * 3 + 1], 1.0f);
}

TEST(ObjReader, EmptyFileHasOnlyTheDefaultGroup)
{
    TempDir dir;
    Model m(readText(""));
    EXPECT_EQ(m->numvertices, 0u);
    EXPECT_EQ(m->numtriangles, 0u);
    EXPECT_EQ(groupNames(m.model), (std::vector<std::string>{"default"}));
    EXPECT_NE(m->vertices, nullptr);
}

// Six vertices, nine texture coordinates and six normals for the faces below.
static const char *const pool =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt .5 0\nvt 0 .5\nvt .5 .5\nvt .2 .2\nvt .3 .3\n"
    "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\nvn 0 0 -1\nvn 0 -1 0\nvn -1 0 0\n";

struct FaceCase {
    const char *face;
    std::vector<std::vector<GLuint>> v, t, n; // per triangle; t and n 0 where the form has none
};

TEST(ObjReader, FaceFormsAndFans)
{
    TempDir dir;
    const FaceCase cases[] = {
        {"f 1 2 3 4 5", {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"f 1/1/1 2/2/2 3/3/3 4/4/4", {{1, 2, 3}, {1, 3, 4}}, {{1, 2, 3}, {1, 3, 4}}, {{1, 2, 3}, {1, 3, 4}}},
        {"f 1//4 2//5 3//6", {{1, 2, 3}}, {{0, 0, 0}}, {{4, 5, 6}}},
        {"f 1/7 2/8 3/9", {{1, 2, 3}}, {{7, 8, 9}}, {{0, 0, 0}}},
        // The first corner is a whole word: what follows its three numbers
        // goes with it.
        {"f 1/1/1x 2/2/2 3/3/3", {{1, 2, 3}}, {{1, 2, 3}}, {{1, 2, 3}}},
        // Corners are read across line ends, as scanf reads numbers.
        {"f 1 2\n3 4", {{1, 2, 3}, {1, 3, 4}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}},
        // A missing corner keeps the number read before it, as scanf leaves
        // its variable; a missing first corner is 0 and refused (below).
        {"f 1 2\n# end", {{1, 2, 2}}, {{0, 0, 0}}, {{0, 0, 0}}},
    };
    for (const FaceCase &c : cases) {
        SCOPED_TRACE(c.face);
        Model m(readText(std::string(pool) + c.face + "\n"));
        ASSERT_EQ(m->numtriangles, c.v.size());
        for (size_t i = 0; i < c.v.size(); i++) {
            EXPECT_EQ(corners(m->triangles[i].vindices), c.v[i]);
            EXPECT_EQ(corners(m->triangles[i].tindices), c.t[i]);
            EXPECT_EQ(corners(m->triangles[i].nindices), c.n[i]);
        }
        EXPECT_EQ(m->triangles[0].findex, 0xFFFFFFFFu);
        EXPECT_EQ(m->groups->numtriangles, c.v.size());
    }
}

// Relative (negative) indices count back from the last element of their
// kind read before the face: -1 is the last. They give the same triangles
// as the absolute indices they stand for, in every face form, mixed with
// absolute ones, in fans and over line ends.
TEST(ObjReader, RelativeIndices)
{
    TempDir dir;
    // After the pool: six vertices, nine texture coordinates, six normals.
    const FaceCase cases[] = {
        {"f -3 -2 -1", {{4, 5, 6}}, {{0, 0, 0}}, {{0, 0, 0}}},
        {"f -6 -5 -4 -3", {{1, 2, 3}, {1, 3, 4}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}},
        {"f -3/-9 -2/-8 -1/-1", {{4, 5, 6}}, {{1, 2, 9}}, {{0, 0, 0}}},
        {"f -4/-4 -3/-3 -2/-2 -1/-1", {{3, 4, 5}, {3, 5, 6}}, {{6, 7, 8}, {6, 8, 9}}, {{0, 0, 0}, {0, 0, 0}}},
        {"f -3//-6 -2//-5 -1//-4", {{4, 5, 6}}, {{0, 0, 0}}, {{1, 2, 3}}},
        {"f -4//-1 -3//-1 -2//-1 -1//-1", {{3, 4, 5}, {3, 5, 6}}, {{0, 0, 0}, {0, 0, 0}}, {{6, 6, 6}, {6, 6, 6}}},
        {"f -3/-3/-3 -2/-2/-2 -1/-1/-1", {{4, 5, 6}}, {{7, 8, 9}}, {{4, 5, 6}}},
        {"f -6/-9/-6 -5/-8/-5 -4/-7/-4 -3/-6/-3 -2/-5/-2", {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}},
         {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}, {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}},
        // Mixed with absolute indices, corner by corner and field by field.
        {"f 1 -1 3", {{1, 6, 3}}, {{0, 0, 0}}, {{0, 0, 0}}},
        {"f 1/-1/2 -2/1/-1 3/-9/-6 -6/2/1", {{1, 5, 3}, {1, 3, 1}}, {{9, 1, 1}, {9, 1, 2}}, {{2, 6, 1}, {2, 1, 1}}},
        {"f -1//1 2//-1 -4//3", {{6, 2, 3}}, {{0, 0, 0}}, {{1, 6, 3}}},
        // Read as scanf reads them: over line ends, a sign and blanks.
        {"f -3 -2\n-1", {{4, 5, 6}}, {{0, 0, 0}}, {{0, 0, 0}}},
        {"f  -3\t-2 -1 ", {{4, 5, 6}}, {{0, 0, 0}}, {{0, 0, 0}}},
    };
    for (const FaceCase &c : cases) {
        SCOPED_TRACE(c.face);
        Model m(readText(std::string(pool) + c.face + "\n"));
        ASSERT_NE(m.model, nullptr);
        ASSERT_EQ(m->numtriangles, c.v.size());
        for (size_t i = 0; i < c.v.size(); i++) {
            EXPECT_EQ(corners(m->triangles[i].vindices), c.v[i]);
            EXPECT_EQ(corners(m->triangles[i].tindices), c.t[i]);
            EXPECT_EQ(corners(m->triangles[i].nindices), c.n[i]);
        }
        EXPECT_EQ(m->triangles[0].findex, 0xFFFFFFFFu);
    }
    // Counted back from where the face stands, not from the end of the
    // file: each face names the three vertices just before it.
    Model m(readText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n"
                     "v 0 0 1\nv 1 0 1\nv 0 1 1\nvn 0 0 1\nf -1//-1 -2//-1 -3//-1\n"
                     "v 5 5 5\nf -1 -2 -3 -4 -7\n"));
    ASSERT_NE(m.model, nullptr);
    ASSERT_EQ(m->numtriangles, 5u);
    EXPECT_EQ(corners(m->triangles[0].vindices), (std::vector<GLuint>{1, 2, 3}));
    EXPECT_EQ(corners(m->triangles[1].vindices), (std::vector<GLuint>{6, 5, 4}));
    EXPECT_EQ(corners(m->triangles[1].nindices), (std::vector<GLuint>{1, 1, 1}));
    EXPECT_EQ(corners(m->triangles[2].vindices), (std::vector<GLuint>{7, 6, 5}));
    EXPECT_EQ(corners(m->triangles[4].vindices), (std::vector<GLuint>{7, 4, 1}));
}

TEST(ObjReader, GroupsListNewestFirstWithTheirBlank)
{
    TempDir dir;
    Model m(readText(std::string(pool) + "f 1 2 3\n"
                                         "g a\nf 1 2 4\n"
                                         "g b\nf 2 3 4\n"
                                         "g a\nf 3 4 5\n"
                                         "g\nf 4 5 6\n"));
    EXPECT_EQ(groupNames(m.model), (std::vector<std::string>{"", " b", " a", "default"}));
    EXPECT_EQ(m->numgroups, 4u);
    const GLMgroup *empty = m->groups, *b = empty->next, *a = b->next, *def = a->next;
    EXPECT_EQ(std::vector<GLuint>(def->triangles, def->triangles + def->numtriangles), (std::vector<GLuint>{0}));
    EXPECT_EQ(std::vector<GLuint>(a->triangles, a->triangles + a->numtriangles), (std::vector<GLuint>{1, 3}));
    EXPECT_EQ(std::vector<GLuint>(b->triangles, b->triangles + b->numtriangles), (std::vector<GLuint>{2}));
    EXPECT_EQ(empty->numtriangles, 1u);
    EXPECT_EQ(glmFindGroup(m.model, " a"), a);
    EXPECT_EQ(glmFindGroup(m.model, "a"), nullptr);
}

TEST(ObjReader, LongLinesAreReadWhole)
{
    TempDir dir;
    std::string longName(300, 'x');
    std::string comment = "# " + std::string(200, 'c') + " f 1 2 3\n";
    Model m(readText(std::string(pool) + comment + "g " + longName + "\nf 1 2 3\n"));
    EXPECT_EQ(m->numtriangles, 1u);
    EXPECT_EQ(std::string(m->groups->name), " " + longName);
}

TEST(ObjReader, MaterialCarriesOverToTheNextGroup)
{
    TempDir dir;
    writeFile("colours.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    Model m(readText(std::string("mtllib colours.mtl\n") + pool +
                     "g x\nf 1 2 3\nusemtl red\nf 1 3 4\ng y\nf 2 3 4\nusemtl blue\ng z\nf 1 2 5\n"));
    EXPECT_STREQ(m->mtllibname, "colours.mtl");
    ASSERT_EQ(m->nummaterials, 3u);
    EXPECT_EQ(glmFindGroup(m.model, " x")->material, 1u);
    // y took red from x, then blue while it was current: a group keeps one material.
    EXPECT_EQ(glmFindGroup(m.model, " y")->material, 2u);
    EXPECT_EQ(glmFindGroup(m.model, " z")->material, 2u);
    EXPECT_EQ(glmFindGroup(m.model, "default")->material, 0u);
}

TEST(ObjReader, UnknownMaterialIsReportedAndGetsDefault)
{
    TempDir dir;
    writeFile("colours.mtl", "newmtl red\n");
    CaptureStdout();
    Model m(readText(std::string("mtllib colours.mtl\n") + pool + "g x\nusemtl green\nf 1 2 3\n"));
    EXPECT_EQ(GetCapturedStdout(), "glmFindMaterial():  can't find material \"green\".\n");
    EXPECT_EQ(glmFindGroup(m.model, " x")->material, 0u);
}

static std::vector<std::pair<int, std::string>> progress;
static void recordProgress(int procent, const char *text)
{
    progress.push_back({procent, text});
}

TEST(ObjReader, ProgressDuringTheVertices)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 1000; i++)
        text += "v 1 2 3\n";
    text += "g body\nf 1 2 3\n";
    progress.clear();
    mycallback call = {recordProgress, 0, 100, "Loading"};
    writeFile("many.obj", text);
    Model m(glmReadOBJ("many.obj", &call));
    std::vector<int> percentages;
    for (auto &p : progress)
        percentages.push_back(p.first);
    EXPECT_EQ(percentages, (std::vector<int>{44, 58, 72, 86, 100}));
    EXPECT_EQ(progress[0].second, "Loading (default )... ");
}

TEST(ObjReader, ProgressTextIsCutToItsBuffer)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 200; i++)
        text += "v 1 2 3\n";
    progress.clear();
    std::string label(100, 'L');
    mycallback call = {recordProgress, 10, 20, label.c_str()};
    writeFile("many.obj", text);
    Model m(glmReadOBJ("many.obj", &call));
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].first, 20);
    EXPECT_EQ(progress[0].second, std::string(79, 'L'));
}

// Files the reader refuses: the message, its stream, and no model.
struct Refusal {
    const char *text;
    const char *message;
    bool toStdout;
};

TEST(ObjReader, RefusedFiles)
{
    TempDir dir;
    const Refusal cases[] = {
        {"vp 1 2 3\n", "glmFirstPass(): Unknown token \"vp\".\n", true},
        {"v 1 2 3\nvx\n", "glmFirstPass(): Unknown token \"vx\".\n", true},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "glmReadOBJ(): vertex index 0 out of range (1 to 3).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "glmReadOBJ(): vertex index 4 out of range (1 to 3).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 99\n", "glmReadOBJ(): vertex index 99 out of range (1 to 3).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/2\n",
         "glmReadOBJ(): texture coordinate index 2 out of range (1 to 1).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", "glmReadOBJ(): normal index 1 out of range (1 to 0).\n",
         false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf x 1 2\n", "glmReadOBJ(): vertex index 0 out of range (1 to 3).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 99999999999 1 2\n",
         "glmReadOBJ(): vertex index 2147483647 out of range (1 to 3).\n", false},
        // The first index out of range in file order refuses the file, and
        // only once the whole text is known to be of the dialect.
        {"v 0 0 0\nf 1 1 9\nf 0 1 1\n", "glmReadOBJ(): vertex index 9 out of range (1 to 1).\n", false},
        {"v 0 0 0\nf 1 1 0\nf 1 1 9\n", "glmReadOBJ(): vertex index 0 out of range (1 to 1).\n", false},
        {"v 0 0 0\nf 1 1 0\nvp 1\n", "glmFirstPass(): Unknown token \"vp\".\n", true},
        {"mtllib absent.mtl\n", "glmReadMTL() failed: can't open material file \"absent.mtl\".\n", false},
        // A library name that is a folder opens on Linux, and is refused.
        {"mtllib .\nv 0 0 0\n", "glmReadMTL() failed: material file \".\" is a folder.\n", false},
        {"mtllib ..\n", "glmReadMTL() failed: material file \"..\" is a folder.\n", false},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.text);
        FatalRecorder fatal;
        writeFile("bad.obj", c.text);
        EXPECT_EQ(glmReadOBJ("bad.obj"), nullptr);
        ASSERT_EQ(FatalRecorder::fatals().size(), 1u);
        EXPECT_EQ(FatalRecorder::fatals()[0].message, c.message);
        EXPECT_EQ(FatalRecorder::fatals()[0].toStdout, c.toStdout);
    }
}

// A relative index that counts back past the first element read before its
// face names nothing: the file is refused with a line like that of an index
// out of range, the first such index in file order, absolute or relative.
TEST(ObjReader, RelativeIndicesBeforeTheFirstAreRefused)
{
    TempDir dir;
    const Refusal cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 1 2\n",
         "glmReadOBJ(): vertex index -4 out of range (-1 to -3 at its face).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -3 -4\n",
         "glmReadOBJ(): vertex index -4 out of range (-1 to -3 at its face).\n", false},
        // Elements read after the face do not count.
        {"f -1 -2 -3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n",
         "glmReadOBJ(): vertex index -1 out of range (no vertex before its face).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/-1 2/-2 3/-1\n",
         "glmReadOBJ(): texture coordinate index -2 out of range (-1 to -1 at its face).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/-1 2/-1 3/-1\n",
         "glmReadOBJ(): texture coordinate index -1 out of range (no texture coordinate before its face).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf -3//-1 -2//-1 -1//-2\n",
         "glmReadOBJ(): normal index -2 out of range (-1 to -1 at its face).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3/1/-1 -2/1/1 -1/1/1\nvt 0 0\nvn 0 0 1\n",
         "glmReadOBJ(): normal index -1 out of range (no normal before its face).\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf -99999999999 1 2\n",
         "glmReadOBJ(): vertex index -2147483648 out of range (-1 to -3 at its face).\n", false},
        // The first in file order, whichever kind of fault it is.
        {"v 0 0 0\nf 1 1 9\nf -2 1 1\n", "glmReadOBJ(): vertex index 9 out of range (1 to 1).\n", false},
        {"v 0 0 0\nf -2 1 1\nf 1 1 9\n", "glmReadOBJ(): vertex index -2 out of range (-1 to -1 at its face).\n",
         false},
        {"v 0 0 0\nf 1 1 -2\nf 0 1 1\n", "glmReadOBJ(): vertex index -2 out of range (-1 to -1 at its face).\n",
         false},
        {"v 0 0 0\nf 1 1 0\nf -2 1 1\n", "glmReadOBJ(): vertex index 0 out of range (1 to 1).\n", false},
        {"v 0 0 0\nf 1 1 -2\nvp 1\n", "glmFirstPass(): Unknown token \"vp\".\n", true},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.text);
        FatalRecorder fatal;
        writeFile("bad.obj", c.text);
        EXPECT_EQ(glmReadOBJ("bad.obj"), nullptr);
        ASSERT_EQ(FatalRecorder::fatals().size(), 1u);
        EXPECT_EQ(FatalRecorder::fatals()[0].message, c.message);
        EXPECT_EQ(FatalRecorder::fatals()[0].toStdout, c.toStdout);
    }
}

TEST(ObjReaderDeathTest, FatalErrorsEndTheProcessWithStatusOne)
{
    TempDir dir;
    writeFile("vp.obj", "v 1 2 3\nvp 1 2\n");
    writeFile("index.obj", "v 1 2 3\nf 1 1 2\n");
    writeFile("mtl.obj", "mtllib gone.mtl\n");
    EXPECT_EXIT(glmReadOBJ("absent.obj"), testing::ExitedWithCode(1),
                "^glmReadOBJ\\(\\) failed: can't open data file \"absent.obj\"\\.\n$");
    // The token message goes to standard output: send it where the test looks.
    EXPECT_EXIT((dup2(2, 1), glmReadOBJ("vp.obj")), testing::ExitedWithCode(1),
                "^glmFirstPass\\(\\): Unknown token \"vp\"\\.\n$");
    EXPECT_EXIT(glmReadOBJ("index.obj"), testing::ExitedWithCode(1),
                "^glmReadOBJ\\(\\): vertex index 2 out of range \\(1 to 1\\)\\.\n$");
    EXPECT_EXIT(glmReadOBJ("mtl.obj"), testing::ExitedWithCode(1),
                "^glmReadMTL\\(\\) failed: can't open material file \"gone.mtl\"\\.\n$");
    EXPECT_DEATH(glmFindGroup(nullptr, "x"), "Assertion failed: model, file glm");
}

static void throwFatal(FILE *, const char *message)
{
    throw std::runtime_error(message);
}

TEST(ObjReader, AThrowingFatalHandlerUnwindsTheReader)
{
    TempDir dir;
    writeFile("colours.mtl", "newmtl red\n");
    writeFile("bad.obj", std::string("mtllib colours.mtl\n") + pool + "g x\nf 1 2 3\nf 1 2 7\n");
    GLMfatalHandler previous = glmSetFatalHandler(throwFatal);
    EXPECT_THROW(glmReadOBJ("bad.obj"), std::runtime_error);
    glmSetFatalHandler(previous);
}

TEST(ObjReader, LoaderGivesVertexNormalsAndRefusesLongNames)
{
    TempDir dir;
    writeFile("tri.obj", "v 2 0 0\nv 4 0 0\nv 2 2 0\nvn 1 0 0\nf 1//1 2//1 3//1\n");
    GLMmodel *model = nullptr;
    ASSERT_TRUE(C3DObject_Load_New("tri.obj", &model));
    // One per vertex, each the facet's, not the file's.
    ASSERT_EQ(model->numnormals, 3u);
    for (GLuint i = 1; i <= 3; i++)
        EXPECT_FLOAT_EQ(model->normals[3 * i + 2], 1.0f);
    EXPECT_FLOAT_EQ(model->vertices[3], -1.0f);
    // Replacing a model releases the old one (the sanitizers would see a leak).
    ASSERT_TRUE(C3DObject_Load_New("tri.obj", &model));
    std::string longName(256, 'a');
    EXPECT_FALSE(C3DObject_Load_New(longName.c_str(), &model));
    glmDelete(model);
}

// Reals are read as scanf's %f reads them, whatever the locale: the same
// float as strtof in the "C" locale, up to where strtof stops.
TEST(ObjReader, RealsAsScanfReadsThem)
{
    TempDir dir;
    const char *const reals[] = {"0.500500", "-0.000000", "1", "-17.25", ".5", "5.", "+1.5", "1e-5", "3E2",
                                 "123456789.5", "0.1234567890123456789", "16777217", "3.4028235e38", "1e39",
                                 "-1e39", "1e-50", "1.17549435e-38", "1e-45", "0x1p3", "-0x1.8p1", "inf",
                                 "-Infinity", "1.5e", "2e+", "7.25x", "1e400", "0x1p200", "-0x1p-160",
                                 "0.0000000000000000000000000000000000000000000000000001",
                                 "-0.000000000000000000000000000000000000000000000000000000000007"};
    std::string text;
    for (const char *r : reals)
        text += std::string("v ") + r + " 0 0\n";
    Model m(readText(text));
    ASSERT_EQ(m->numvertices, sizeof reals / sizeof reals[0]);
    for (size_t i = 0; i < sizeof reals / sizeof reals[0]; i++) {
        float expected = strtof(reals[i], nullptr);
        float got = m->vertices[3 * (i + 1)];
        EXPECT_EQ(memcmp(&got, &expected, sizeof got), 0) << reals[i] << ": " << got << " not " << expected;
    }
    Model nan(readText("v nan -nan 0\n"));
    EXPECT_TRUE(std::isnan(nan->vertices[3]));
    EXPECT_TRUE(std::isnan(nan->vertices[4]));
}

// Runs of digits of every length, alone, with a sign or a point, in the
// middle of the text and at its very end: reals as strtof reads them and
// indices as the message that refuses them prints them.
TEST(ObjReader, NumbersOfEveryLength)
{
    TempDir dir;
    std::mt19937 random(7);
    for (int length = 1; length <= 21; length++) {
        std::string digits(1, (char)('2' + random() % 8));
        while ((int)digits.size() < length)
            digits += (char)('0' + random() % 10);
        const std::string reals[] = {digits, "-" + digits, digits.substr(0, length / 2) + "." + digits.substr(length / 2),
                                     "0." + digits, digits + "e-3"};
        for (const std::string &real : reals) {
            float expected = strtof(real.c_str(), nullptr);
            Model middle(readText("v " + real + " 0 0\n")), atTheEnd(readText("v 0 0 " + real));
            for (float got : {middle->vertices[3], atTheEnd->vertices[5]})
                EXPECT_EQ(memcmp(&got, &expected, sizeof got), 0) << real << ": " << got << " not " << expected;
        }
        long long value = length > 18 ? INT_MAX : std::min(std::stoll(digits), (long long)INT_MAX);
        for (const char *after : {" 1\n", ""}) {
            SCOPED_TRACE(digits + after);
            FatalRecorder fatal;
            writeFile("index.obj", "v 0 0 0\nf 1 1 " + digits + after);
            EXPECT_EQ(glmReadOBJ("index.obj"), nullptr);
            ASSERT_EQ(FatalRecorder::fatals().size(), 1u);
            EXPECT_EQ(FatalRecorder::fatals()[0].message,
                      "glmReadOBJ(): vertex index " + std::to_string(value) + " out of range (1 to 1).\n");
        }
    }
}

// Short decimals are divided by a power of ten through a product in double
// precision: for every mantissa and power the reader takes that way, the
// float it gives is the one the float division rounds to.
TEST(ObjReader, ShortDecimalQuotientsRoundAsTheDivision)
{
    long mismatches = 0;
    for (int k = 0; k <= 10; k++)
        for (uint32_t mantissa = 1; mantissa <= (1u << 24); mantissa++)
            mismatches += glmDivideByPowerOfTen(mantissa, k) != (float)mantissa / glmPowersOfTen[k];
    EXPECT_EQ(mismatches, 0);
}

// Everything a model holds from its text, for comparing two reads.
static std::string modelContents(const GLMmodel *m)
{
    std::string out;
    auto floats = [&](const GLfloat *a, size_t n) { out.append((const char *)a, a ? n * sizeof(GLfloat) : 0); };
    floats(m->vertices, 3 * ((size_t)m->numvertices + 1));
    floats(m->normals, m->numnormals ? 3 * ((size_t)m->numnormals + 1) : 0);
    floats(m->texcoords, m->numtexcoords ? 2 * ((size_t)m->numtexcoords + 1) : 0);
    for (GLuint t = 0; t < m->numtriangles; t++) {
        const GLMtriangle &tri = m->triangles[t];
        for (int c = 0; c < 3; c++)
            out += std::to_string(tri.vindices[c]) + "/" + std::to_string(tri.tindices[c]) + "/" +
                   std::to_string(tri.nindices[c]) + " ";
    }
    for (const GLMgroup *g = m->groups; g; g = g->next) {
        out += "\ng " + std::string(g->name) + ":";
        for (GLuint i = 0; i < g->numtriangles; i++)
            out += " " + std::to_string(g->triangles[i]);
    }
    return out;
}

// Decimals of up to fifteen digits are divided by their power of ten in
// double precision and rounded again to float; the second rounding is
// corrected where the quotient lands halfway between two floats. Decimals
// of every length that lie just off, or exactly on, such halfway points
// (and at random) must give the float strtof gives.
TEST(ObjReader, LongDecimalsRoundAsStrtof)
{
    std::mt19937 random(3);
    long checked = 0, mismatches = 0;
    auto check = [&](const char *text) {
        uint64_t mantissa = 0;
        int k = 0;
        const char *p = text;
        for (; *p && *p != '.'; p++)
            mantissa = mantissa * 10 + (uint64_t)(*p - '0');
        if (*p == '.')
            for (p++; *p; p++, k++)
                mantissa = mantissa * 10 + (uint64_t)(*p - '0');
        if (mantissa == 0 || strlen(text) - (strchr(text, '.') != nullptr) > 15)
            return;
        float got = glmDecimalToFloat(mantissa, k), expected = strtof(text, nullptr);
        checked++;
        mismatches += memcmp(&got, &expected, sizeof got) != 0;
        EXPECT_EQ(memcmp(&got, &expected, sizeof got), 0) << text;
    };
    char text[64];
    for (int i = 0; i < 200000; i++) {
        // A float between 2^-20 and 2^30 and the point halfway to the next.
        float f = std::ldexp(1.0f + (float)(random() % (1u << 23)) / (1u << 23), (int)(random() % 50) - 20);
        double half = ((double)f + (double)std::nextafter(f, INFINITY)) / 2;
        for (int digits = 7; digits <= 15; digits++) {
            snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - (int)std::floor(std::log10(half))), half);
            check(text);
        }
        snprintf(text, sizeof text, "%.*f", (int)(random() % 12), (double)(random() % 100000000) / 997.0);
        check(text);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(checked, 1500000);
}

// Lines in the plain form ("v" and a blank, reals, the line end; "f" and
// corners parted by single blanks) are read by a shorter way than other
// spellings of the same statements: both must give the same model, and
// where the plain form is only almost kept (a corner of another form, a
// number on the next line, a zero index, too many corners) the general
// way must be taken.
TEST(ObjReader, PlainAndOtherSpellingsGiveTheSameModel)
{
    TempDir dir;
    std::string many = "f";
    for (int i = 1; i <= 20; i++)
        many += " " + std::to_string(1 + i % 5);
    const std::pair<std::string, std::string> cases[] = {
        {"v 1.5 -2.25 3\nv 0.125 12345.678 -0.000001\n", "v\t+1.5 -2.25e0  3.\nv 1.25e-1 1.2345678e4 -1e-6 \n"},
        {"v 99.999999 -66.500000 123456789012.5\n", "v 99.9999990 -66.5000000e0 1.234567890125e11\n"},
        {"vn 0 0 1\nvt 0.5 0.25\n", "vn 0 0 1.0\t\nvt .5 0.25 9\n"},
        {"v 1 2 3\r\nf 1 2 3\r\n", "v 1 2 3\nf 1 2 3\n"},
        {"f 1 2 3 4\n", "f  1\t2 3 4 \n"},
        {"f 1/1/1 2/1/1 3/1/1\n", "f 1/1/1\t2/1/1 3/1/1\n"},
        {"f 1//1 2//1 3//1 4//1\n", "f +1//1 2//1 3//1 4//1\n"},
        {"f 1/1 2/1 3/1\n", "f 1/1 2/1 3/1  \n"},
        {"f 1 2 3\n4 5\n", "f 1 2 3 4 5\n"},
        {"f 1 2 3\n 4\n", "f 1 2 3 4\n"},
        {"f 1 2/1 3\n", "f 1 2\n/1 3\n"},
        {many + "\n", many + " \n"},
    };
    const std::string points = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\nvn 0 0 1\nvt 0 0\n";
    for (const auto &[plain, other] : cases) {
        SCOPED_TRACE(plain);
        Model a(readText(points + plain)), b(readText(points + other));
        ASSERT_NE(a.model, nullptr);
        ASSERT_NE(b.model, nullptr);
        EXPECT_EQ(modelContents(a.model), modelContents(b.model));
    }
    // A zero index is refused with the first corner that gives it.
    FatalRecorder fatal;
    writeFile("zero.obj", points + "f 1 2 3\nf 1/1/1 2/0/1 3/1/0\n");
    EXPECT_EQ(glmReadOBJ("zero.obj"), nullptr);
    ASSERT_EQ(FatalRecorder::fatals().size(), 1u);
    EXPECT_EQ(FatalRecorder::fatals()[0].message, "glmReadOBJ(): texture coordinate index 0 out of range (1 to 1).\n");
}

// Comment lines, each a place where a piece of the text may end, that put
// what follows them shift bytes before the end of the first piece read.
static std::string fillerBefore(size_t shift)
{
    const size_t piece = 256 * 1024, before = piece - shift;
    std::string filler;
    while (filler.size() + 200 < before)
        filler += "#" + std::string(98, 'x') + "\n";
    return filler + "#" + std::string(before - filler.size() - 2, 'z') + "\n";
}

// The text is read a piece at a time. Statements that run over line ends
// (a face's corners, a face's first corner on a later line), long lines and
// numbers are moved across every place where a piece may end, and the
// model must be the one the same statements give when read alone.
TEST(ObjReader, TextReadInPiecesGivesTheModelOfTheWholeText)
{
    TempDir dir;
    std::string corners;
    for (int i = 0; i < 20000; i++)
        corners += " 1/1/1 2/1/1 3/1/1";
    const std::string tails[] = {
        "v 1.25 2.5 -3.75\nv 0.5 0.5 0.5\nv -1 0 1e-3\nv 7 8 9\nvn 0 0 1\nvt 0.25 0.75\ng first group\n"
        "f\n\n  1/1/1 2/1/1\n3/1/1\n4/1/1\nf 1/1/1 2/1/1\n\n 3/1/1 -\ng second\nf 3/1/1 2/1/1 1/1/1\n",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\n# " + std::string(300000, 'y') + "\nf" + corners +
            "\ng " + std::string(70000, 'n') + "\nf 3/1/1 1/1/1 2/1/1\n",
    };
    for (const std::string &tail : tails) {
        Model alone(readText(tail));
        ASSERT_NE(alone.model, nullptr);
        const std::string expected = modelContents(alone.model);
        // The first tail is moved a byte at a time over its whole length;
        // the second, whose long lines hold no place to end a piece, a few.
        const size_t step = &tail == &tails[0] ? 1 : 53;
        for (size_t shift = 0; shift < 160; shift += step) {
            SCOPED_TRACE("tail starting " + std::to_string(shift) + " bytes before the piece's end");
            Model shifted(readText(fillerBefore(shift) + tail));
            ASSERT_NE(shifted.model, nullptr);
            EXPECT_EQ(modelContents(shifted.model), expected);
        }
    }
}

// A face whose first corner word stands on a later line takes it, whatever
// the word and wherever the piece ends: here the face takes "vx" and is
// refused for its corner, where "vx" alone would be an unknown token.
TEST(ObjReader, AFaceWaitsForItsFirstCornerAcrossPieces)
{
    TempDir dir;
    for (size_t shift = 10; shift < 30; shift++) {
        SCOPED_TRACE(shift);
        FatalRecorder fatal;
        writeFile("late.obj", fillerBefore(shift) + "v 0 0 0\nf\nvx 1\n");
        EXPECT_EQ(glmReadOBJ("late.obj"), nullptr);
        ASSERT_EQ(FatalRecorder::fatals().size(), 1u);
        EXPECT_EQ(FatalRecorder::fatals()[0].message, "glmReadOBJ(): vertex index 0 out of range (1 to 1).\n");
    }
}

// The text with every "\n" made the line end given.
static std::string withLineEnds(const std::string &text, const std::string &lineEnd)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? lineEnd : std::string(1, c);
    return out;
}

// A carriage return alone ends a line (files of old Mac programs), as "\n"
// and "\r\n" do: every statement reads as with "\n", the rest of a line,
// the numbers of a "v" line past the ones it takes and a group's name
// included, also in a text of many pieces and with line ends mixed.
TEST(ObjReader, CarriageReturnsAloneEndLines)
{
    TempDir dir;
    const std::string texts[] = {
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
        std::string(pool) + "# a comment f 1 2 3\nvt .5 .25 9\nv 1 2 3 4\n" +
            "g a b\nf 1 2 3 4\nf 1/1/1 2/2/2 3/3/3\ng\nf 1//4 2//5 3//6\ns 1\no thing\nf 1/7 2/8 3/9\n"
            "f\t1 2\t3 \nf 1 2\n3 4\nf -3 -2 -1\n",
        std::string(pool) + "v 1 2 3",
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        Model lf(readText(text, "lf.obj"));
        ASSERT_NE(lf.model, nullptr);
        const std::string expected = modelContents(lf.model);
        Model cr(readText(withLineEnds(text, "\r"), "cr.obj"));
        ASSERT_NE(cr.model, nullptr);
        EXPECT_EQ(modelContents(cr.model), expected);
    }
    // Mixed line ends: a CR LF pair is one line end, a CR before it another.
    Model mixed(readText("v 0 0 0\r\nv 1 0 0\rv 0 1 0\nv 1 1 0\r\r\nf 1 2 3\r\rf 2 3 4\r\ng x\r"));
    ASSERT_NE(mixed.model, nullptr);
    EXPECT_EQ(mixed->numvertices, 4u);
    EXPECT_EQ(mixed->numtriangles, 2u);
    EXPECT_EQ(groupNames(mixed.model), (std::vector<std::string>{" x", "default"}));

    // Many pieces of CR lines: the text is still read a piece at a time.
    std::string many;
    for (int i = 0; i < 40000; i++)
        many += "v " + std::to_string(i) + " 0.5 -1.25\nvn 0 0 1\n";
    for (int i = 1; i + 2 <= 40000; i += 2)
        many += "f " + std::to_string(i) + "//1 " + std::to_string(i + 1) + "//2 " + std::to_string(i + 2) + "//3\n";
    Model lf(readText(many, "lf.obj"));
    ASSERT_NE(lf.model, nullptr);
    Model cr(readText(withLineEnds(many, "\r"), "cr.obj"));
    ASSERT_NE(cr.model, nullptr);
    EXPECT_EQ(modelContents(cr.model), modelContents(lf.model));
}

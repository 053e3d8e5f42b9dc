// The MTL reader without textures: defaults, the statements that take
// effect, lookup beside the model, replacement by a second library.
#include "glm_fixtures.h"
#include "island.h"

#include <gtest/gtest.h>
#include <filesystem>

static std::vector<float> rgba(const GLfloat *c)
{
    return {c[0], c[1], c[2], c[3]};
}

TEST(Mtl, DirName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"models/ball.obj", "models/"}, {"ball.obj", ""}, {"a/b/c", "a/b/"},
        {"/abs", "/"}, {"dir\\ball.obj", ""}, {"", ""},
    };
    for (auto &c : cases) {
        char *dir = glmDirName(c.first);
        EXPECT_STREQ(dir, c.second) << c.first;
        free(dir);
    }
}

TEST(Mtl, DefaultsAndStatementsBeforeTheFirstMaterial)
{
    TempDir dir;
    writeFile("lib.mtl", "# only the default\nKd 0.5 0.25 0.125\nKs 1 1 1\nNs 1000\nd 0.5\nillum 2\n");
    Model m(readText("mtllib lib.mtl\n"));
    ASSERT_EQ(m->nummaterials, 1u);
    const GLMmaterial &def = m->materials[0];
    EXPECT_STREQ(def.name, "default");
    EXPECT_EQ(rgba(def.diffuse), (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(rgba(def.ambient), (std::vector<float>{0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(rgba(def.specular), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(def.shininess, 128.0f);
    EXPECT_EQ(def.IDTextura, 0xFFFFFFFFu);
}

TEST(Mtl, MaterialsInFileOrderWithTheirValues)
{
    TempDir dir;
    writeFile("lib.mtl", "newmtl red\nKd 1 0 0\nKa 0.1 0.2 0.3\nNs 500\nKe 9 9 9\n"
                         "newmtl  blue   extra\nNs 96\nmap_Ka blue.tga\nmap_bump bump.tga\n"
                         "newmtl plain\n");
    Model m(readText("mtllib lib.mtl\n"));
    ASSERT_EQ(m->nummaterials, 4u);
    EXPECT_STREQ(m->materials[1].name, "red");
    EXPECT_EQ(rgba(m->materials[1].diffuse), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(rgba(m->materials[1].ambient), (std::vector<float>{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_FLOAT_EQ(m->materials[1].shininess, 64.0f);
    EXPECT_STREQ(m->materials[2].name, "blue");
    EXPECT_FLOAT_EQ(m->materials[2].shininess, 12.288f);
    // Other texture maps change nothing.
    EXPECT_EQ(m->materials[2].IDTextura, 0xFFFFFFFFu);
    EXPECT_EQ(m->numtextures, 0u);
    EXPECT_STREQ(m->materials[3].name, "plain");
    EXPECT_FLOAT_EQ(m->materials[3].shininess, 65.0f);
    EXPECT_EQ(glmFindMaterial(m.model, "blue"), 2u);
}

// A name after a word that reads no number ("Ni") is a statement of its
// own; counting and storing agree on it, so the array is never overrun.
TEST(Mtl, CountAgreesWithWhatIsStored)
{
    TempDir dir;
    writeFile("lib.mtl", "newmtl a\nNi newmtl b\nKd 1 1 newmtl c\n");
    Model m(readText("mtllib lib.mtl\n"));
    ASSERT_EQ(m->nummaterials, 4u);
    EXPECT_STREQ(m->materials[2].name, "b");
    EXPECT_STREQ(m->materials[3].name, "c");
    EXPECT_EQ(rgba(m->materials[2].diffuse), (std::vector<float>{1, 1, 0.8f, 1}));
}

// Exporters write statements the reader skips, with numbers of their own:
// "Ni" begins with N like "Ns" but sets nothing, and a colour takes three
// numbers however many follow.
TEST(Mtl, NumbersOfSkippedStatementsChangeNothing)
{
    TempDir dir;
    writeFile("lib.mtl", "newmtl skin\nNs 500.000000\nKd 0.8 0.6 0.4 0.5\nKe 0 0 0\nNi 1.450000\n"
                         "d 1.000000\nillum 2\n");
    Model m(readText("mtllib lib.mtl\n"));
    ASSERT_EQ(m->nummaterials, 2u);
    EXPECT_FLOAT_EQ(m->materials[1].shininess, 64.0f);
    EXPECT_EQ(rgba(m->materials[1].diffuse), (std::vector<float>{0.8f, 0.6f, 0.4f, 1.0f}));
}

TEST(Mtl, LibraryIsLookedUpBesideTheModel)
{
    TempDir dir;
    std::filesystem::create_directory("models");
    writeFile("models/ball.mtl", "newmtl skin\n");
    writeFile("models/ball.obj", "mtllib ball.mtl\n");
    Model m(glmReadOBJ("models/ball.obj"));
    ASSERT_EQ(m->nummaterials, 2u);
    EXPECT_STREQ(m->materials[1].name, "skin");

    // Backslashes are no separators: the library is looked up by its bare name.
    writeFile("ball.mtl", "newmtl bare\n");
    writeFile("models\\ball.obj", "mtllib ball.mtl\n");
    Model bare(glmReadOBJ("models\\ball.obj"));
    EXPECT_STREQ(bare->materials[1].name, "bare");
}

TEST(Mtl, SecondLibraryReplacesTheMaterials)
{
    TempDir dir;
    writeFile("one.mtl", "newmtl a\nnewmtl b\n");
    writeFile("two.mtl", "newmtl c\n");
    Model m(readText("mtllib one.mtl\nmtllib two.mtl\ng x\nusemtl c\n"));
    EXPECT_STREQ(m->mtllibname, "two.mtl");
    ASSERT_EQ(m->nummaterials, 2u);
    EXPECT_STREQ(m->materials[1].name, "c");
    EXPECT_EQ(glmFindGroup(m.model, " x")->material, 1u);
}

// The MTL reader without textures: defaults, the statements that take
// effect, lookup beside the model, replacement by a second library.
#include "glm_fixtures.h"
#include "island.h"

#include <gtest/gtest.h>
#include <filesystem>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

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

// "mtllib" naming a folder: it opens as a file on Linux, reads as nothing,
// and is refused with its own line.
TEST(Mtl, ALibraryThatIsAFolderIsRefused)
{
    TempDir dir;
    std::filesystem::create_directory("models");
    std::filesystem::create_directory("models/lib.mtl");
    writeFile("models/ball.obj", "mtllib lib.mtl\nv 0 0 0\n");
    FatalRecorder fatal;
    EXPECT_EQ(glmReadOBJ("models/ball.obj"), nullptr);
    ASSERT_EQ(FatalRecorder::fatals().size(), 1u);
    EXPECT_EQ(FatalRecorder::fatals()[0].message, "glmReadMTL() failed: material file \"models/lib.mtl\" is a folder.\n");
    EXPECT_FALSE(FatalRecorder::fatals()[0].toStdout);
}

// A carriage return alone ends a line, as "\n" and "\r\n" do.
TEST(Mtl, CarriageReturnsAloneEndLines)
{
    TempDir dir;
    const std::string lf = "newmtl red\nKd 1 0 0\nKe 1 1 1\nNs 500\n# a comment\nnewmtl blue\nKa 0 0 1\nillum 2\n";
    std::string cr = lf;
    for (char &c : cr)
        c = c == '\n' ? '\r' : c;
    writeFile("lf.mtl", lf);
    writeFile("cr.mtl", cr);
    Model a(readText("mtllib lf.mtl\n", "a.obj")), b(readText("mtllib cr.mtl\r", "b.obj"));
    EXPECT_STREQ(b->mtllibname, "cr.mtl");
    ASSERT_EQ(a->nummaterials, 3u);
    ASSERT_EQ(b->nummaterials, 3u);
    for (GLuint i = 0; i < 3; i++) {
        EXPECT_STREQ(a->materials[i].name, b->materials[i].name);
        EXPECT_EQ(rgba(a->materials[i].diffuse), rgba(b->materials[i].diffuse));
        EXPECT_EQ(rgba(a->materials[i].ambient), rgba(b->materials[i].ambient));
        EXPECT_EQ(a->materials[i].shininess, b->materials[i].shininess);
    }
    EXPECT_FLOAT_EQ(b->materials[1].shininess, 64.0f);
    EXPECT_EQ(rgba(b->materials[2].ambient), (std::vector<float>{0, 0, 1, 1}));
}

// A texture is keyed by its name without the line end, so the same name
// from a line ending in "\n", "\r\n", "\r" or nothing (the last line), in one
// library or in two, is one texture, loaded once. A texture whose image
// does not load keeps its entry, which its materials refer to, but no GL
// texture (id 0), and its messages are whole lines. No GL call is made: this
// test has no GL.
TEST(Mtl, TextureNamesAreKeyedWithoutTheirLineEnd)
{
    TempDir dir;
    BoxRecorder boxes;
    writeFile("one.mtl", "newmtl a\nmap_Kd gone.tga\nnewmtl b\r\nmap_Kd   gone.tga\r\n"
                         "newmtl c\rmap_Kd gone.tga\rnewmtl d\nmap_Kd other.tga\nnewmtl e\nmap_Kd gone.tga");
    writeFile("two.mtl", "newmtl f\r\nmap_Kd gone.tga\r\nnewmtl g\r\nmap_Kd other.tga\r\n");
    CaptureStdout();
    Model m(readText("mtllib one.mtl\nmtllib two.mtl\n"));
    EXPECT_EQ(GetCapturedStdout(), "glmLoadTexture(): unknown type 0x0\nglmLoadTexture(): unknown type 0x0\n");
    ASSERT_EQ(m->numtextures, 2u);
    EXPECT_STREQ(m->textures[0].name, "gone.tga");
    EXPECT_STREQ(m->textures[1].name, "other.tga");
    EXPECT_EQ(m->textures[0].id, 0u);
    EXPECT_EQ(m->textures[1].id, 0u);
    ASSERT_EQ(m->nummaterials, 3u);
    EXPECT_EQ(m->materials[1].IDTextura, 0u);
    EXPECT_EQ(m->materials[2].IDTextura, 1u);
    EXPECT_EQ(BoxRecorder::boxes(), (std::vector<std::string>{"gone.tga|Could not open texture file",
                                                               "ERROR|Nu am putut incarca o textura gone.tga!",
                                                               "other.tga|Could not open texture file",
                                                               "ERROR|Nu am putut incarca o textura other.tga!"}));

    // The first library's materials, before the second replaced them.
    BoxRecorder::boxes().clear();
    CaptureStdout();
    Model first(readText("mtllib one.mtl\n", "first.obj"));
    GetCapturedStdout();
    ASSERT_EQ(first->nummaterials, 6u);
    const GLuint expected[] = {0xFFFFFFFFu, 0, 0, 0, 1, 0};
    for (GLuint i = 0; i < 6; i++)
        EXPECT_EQ(first->materials[i].IDTextura, expected[i]) << first->materials[i].name;
    EXPECT_EQ(BoxRecorder::boxes().size(), 4u);
}

// Texture images as OpenGL textures and the model's texture registry, under
// a real context: parameters and pixels read back, boxes recorded.
#include "../glm/glm_fixtures.h"
#include "glm_context.h"
#include "glmimg.h"
#include "island.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Each test writes small images or material libraries, loads them through glmLoadTexture or
// glmReadOBJ, and reads the result back from OpenGL and from the recorded boxes. The two helpers
// ask about whatever texture is bound to GL_TEXTURE_2D, so a test must have the right one bound
// first, either left there by the load or bound by hand.
class GlmTexture : public testing::Test {
protected:
    TempDir dir;
    BoxRecorder boxes;
    void SetUp() override { makeGlmContextCurrent(); }

    static GLint parameter(GLenum name)
    {
        GLint value;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    static GLint levelWidth()
    {
        GLint width;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        return width;
    }
};

TEST_F(GlmTexture, LoadsTheImageAtItsSizeWithMipmaps)
{
    std::vector<unsigned char> data;
    // The packet byte 0xFF means a run of 128 equal pixels, followed by blue, green and red. Two
    // runs fill a row of 256, and the green value tells the halves apart.
    for (int row = 0; row < 128; row++) // run-length rows of 2 x 128 pixels, blue = row
        for (int half = 0; half < 2; half++)
            data.insert(data.end(), {0xFF, (unsigned char)row, (unsigned char)half, 7});
    writeBytes("big.tga", tgaFile(10, 256, 128, 24, data));
    GLfloat width = 0, height = 0;
    // The leading blanks are not part of the file name: the image was written as big.tga.
    GLuint id = glmLoadTexture("  big.tga", GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, &width, &height);
    EXPECT_EQ(BoxRecorder::boxes(), std::vector<std::string>{});
    EXPECT_NE(id, 0u);
    EXPECT_EQ(width, 256.0f);
    EXPECT_EQ(height, 128.0f);
    GLint bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The loader leaves its texture bound, which the parameter checks below rely on.
    EXPECT_EQ((GLuint)bound, id);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(levelWidth(), 256);
    GLint smallest;
    // 256 halved eight times is 1, so level 8 exists only if the chain was built to its end.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 8, GL_TEXTURE_WIDTH, &smallest);
    EXPECT_EQ(smallest, 1); // the whole mipmap chain
    std::vector<unsigned char> pixels(256 * 128 * 3);
    // Rows come back without padding, so a pixel's number times three is its byte offset.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // Rows in file order: row 5, right half, is red 7, green 1, blue 5.
    size_t at = (5 * 256 + 200) * 3;
    // Pixel 5 * 256 + 200 = 1480 starts at byte 4440. Column 200 lies in the second run, hence
    // green 1; the file stores blue first, the read-back gives red first.
    EXPECT_EQ(std::vector<unsigned char>(&pixels[at], &pixels[at + 3]), (std::vector<unsigned char>{7, 1, 5}));
    glDeleteTextures(1, &id);
}

TEST_F(GlmTexture, FiltersWrappingAndAlignment)
{
    // A row is 3 * 3 = 9 bytes here and 4 * 3 = 12 in the next image. Only the second is a
    // multiple of four, so the first needs an unpack alignment of 1.
    writeBytes("three.tga", tgaFile(2, 3, 1, 24, std::vector<unsigned char>(9, 1)));
    writeBytes("four.tga", tgaFile(2, 4, 1, 24, std::vector<unsigned char>(12, 1)));
    // Filtering and mipmaps together choose the minifying filter; without mipmaps it must be a
    // plain one, since a mipmap filter over a single level leaves the texture incomplete.
    struct Case {
        const char *file;
        GLboolean repeat, filtering, mipmaps;
        GLint minFilter, magFilter, wrap, alignment;
    } cases[] = {
        {"three.tga", GL_FALSE, GL_TRUE, GL_FALSE, GL_LINEAR, GL_LINEAR, GL_CLAMP, 1},
        {"four.tga", GL_TRUE, GL_FALSE, GL_TRUE, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT, 4},
        {"four.tga", GL_FALSE, GL_FALSE, GL_FALSE, GL_NEAREST, GL_NEAREST, GL_CLAMP, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        GLfloat w, h;
        GLuint id = glmLoadTexture(c.file, GL_TRUE, c.repeat, c.filtering, c.mipmaps, &w, &h);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), c.wrap);
        GLint alignment;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
        // The width of 3 is kept, not scaled to a power of two.
        EXPECT_EQ(levelWidth(), (GLint)w);
        glDeleteTextures(1, &id);
    }
}

TEST_F(GlmTexture, FailedLoadsMakeNoTexture)
{
    writeBytes("sixteen.tga", tgaFile(2, 1, 1, 16, {1, 2}));
    // The packet byte 0 announces one literal pixel, here the two bytes 1 and 2.
    writeBytes("sixteen_rle.tga", tgaFile(10, 1, 1, 16, {0, 1, 2}));
    // "Nu am putut incarca o textura " takes 30 of the 79 characters, so 49 of the 120 letters fit
    // and the closing exclamation mark is lost. The title of the other box keeps the whole name.
    const std::string longName(120, 'n');
    struct Case {
        std::string file;
        std::vector<std::string> boxes;
    } cases[] = {
        {"absent.tga", {"absent.tga|Could not open texture file", "ERROR|Nu am putut incarca o textura absent.tga!"}},
        {"sixteen.tga",
         {"sixteen.tga|Invalid texture information", "ERROR|Nu am putut incarca o textura sixteen.tga!"}},
        {"sixteen_rle.tga", {"ERROR|Nu am putut incarca o textura sixteen_rle.tga!"}},
        // The box text is cut to its 79 characters.
        {longName, {longName + "|Could not open texture file",
                    "ERROR|Nu am putut incarca o textura " + longName.substr(0, 79 - 30)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The recorder gathers boxes across loads, so each case starts from an empty list.
        BoxRecorder::boxes().clear();
        GLfloat w = -1, h = -1;
        GLuint bound;
        glGenTextures(1, &bound);
        // A texture bound beforehand shows whether a failed load touches the binding; with 0
        // bound, unbinding would go unnoticed.
        glBindTexture(GL_TEXTURE_2D, bound);
        CaptureStdout();
        GLuint id = glmLoadTexture(c.file.c_str(), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, &w, &h);
        std::string printed = GetCapturedStdout();
        EXPECT_EQ(BoxRecorder::boxes(), c.boxes);
        EXPECT_EQ(id, 0u);
        // No texture was made: the one bound before is bound still.
        GLint stillBound;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &stillBound);
        EXPECT_EQ((GLuint)stillBound, bound);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        glDeleteTextures(1, &bound);
        // The decoder's type is reported on a line of its own.
        EXPECT_EQ(printed, "glmLoadTexture(): unknown type 0x0\n");
        if (c.file == "sixteen.tga") {
            EXPECT_EQ(w, 1.0f); // the sizes the decoder had read
        }
    }
}

TEST_F(GlmTexture, RegistrySharesEqualKeysAndLooksBesideTheModel)
{
    // The library names its images relative to itself, so they are found only if the model's
    // folder is put before the name.
    mkdir("models", 0755);
    writeBytes("models/wood.tga", tgaFile(2, 2, 2, 24, std::vector<unsigned char>(12, 9)));
    writeBytes("models/stone.tga", tgaFile(2, 4, 2, 32, std::vector<unsigned char>(32, 9)));
    // Six map_Kd lines hold three different keys: extra blanks before the name do not make a new
    // key, a path does.
    writeFile("models/ball.mtl", "newmtl a\nmap_Kd wood.tga\n"
                                 "newmtl b\nmap_Kd    wood.tga\n"
                                 "newmtl c\nmap_Kd stone.tga\nmap_Kd wood.tga\n"
                                 "newmtl d\nmap_Kd C:\\textures\\wood.tga\n"
                                 "newmtl e\nmap_Kd wood.tga");
    // No geometry is needed; the mtllib line alone fills materials and textures.
    writeFile("models/ball.obj", "mtllib ball.mtl\n");
    Model m(glmReadOBJ("models/ball.obj"));
    // Entries stand in the order in which their keys first appear.
    ASSERT_EQ(m->numtextures, 3u);
    EXPECT_STREQ(m->textures[0].name, "wood.tga");
    EXPECT_STREQ(m->textures[1].name, "stone.tga");
    EXPECT_STREQ(m->textures[2].name, "C:\\textures\\wood.tga");
    // Material 0 is the default one, so a to e are 1 to 5; this is b.
    EXPECT_EQ(m->materials[1].IDTextura, 0u);
    EXPECT_EQ(m->materials[2].IDTextura, 0u);
    EXPECT_EQ(m->materials[3].IDTextura, 0u); // the second map_Kd wins; stone stays registered
    EXPECT_EQ(m->materials[4].IDTextura, 2u);
    EXPECT_EQ(m->materials[5].IDTextura, 0u); // the last line, without a line end: the same key
    // The default material has no texture, marked by all bits set because 0 is a valid index.
    EXPECT_EQ(m->materials[0].IDTextura, 0xFFFFFFFFu);
    EXPECT_EQ(m->textures[0].width, 2.0f);
    EXPECT_EQ(m->textures[1].width, 4.0f);
    EXPECT_EQ(m->textures[1].height, 2.0f);
    EXPECT_NE(m->textures[0].id, 0u);
    EXPECT_NE(m->textures[1].id, m->textures[0].id);
    // The drive-absolute name is used as it stands; its entry stays, with
    // no texture.
    EXPECT_EQ(m->textures[2].id, 0u);
    EXPECT_EQ(BoxRecorder::boxes(),
              (std::vector<std::string>{"C:\\textures\\wood.tga|Could not open texture file",
                                        "ERROR|Nu am putut incarca o textura C:\\textures\\wood.tga!"}));

    // The ids are copied first, because glmDelete frees the registry that holds them.
    std::vector<GLuint> ids;
    for (GLuint i = 0; i < m->numtextures; i++)
        ids.push_back(m->textures[i].id);
    glmDelete(m.model);
    // The wrapper must not keep a pointer to the model just freed.
    m.model = nullptr;
    // The failed entry's id 0 passes as well, since 0 is never the name of a texture.
    for (GLuint id : ids)
        EXPECT_FALSE(glIsTexture(id));
}

// A library written with CR LF line ends: the key and the file name lose
// both. Textures of the registry repeat and are filtered through mipmaps.
TEST_F(GlmTexture, RegistryTexturesOpenWithoutTheLineEndAndRepeatWithMipmaps)
{
    writeBytes("wood.tga", tgaFile(2, 2, 2, 24, std::vector<unsigned char>(12, 9)));
    writeFile("ball.mtl", "newmtl a\r\nmap_Kd wood.tga\r\n");
    writeFile("ball.obj", "mtllib ball.mtl\n");
    Model m(glmReadOBJ("ball.obj"));
    ASSERT_EQ(m->numtextures, 1u);
    // A carriage return left on the key would show here.
    EXPECT_STREQ(m->textures[0].name, "wood.tga");
    EXPECT_EQ(BoxRecorder::boxes(), std::vector<std::string>{});
    EXPECT_EQ(m->textures[0].width, 2.0f);
    // The parameter helper reads the bound texture, so the registry's own is bound explicitly.
    glBindTexture(GL_TEXTURE_2D, m->textures[0].id);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

// The game's five models, read and prepared as the game does.
TEST_F(GlmTexture, GameModelsLoad)
{
    std::string data = std::string(PROJECT_SOURCE_DIR_PATH) + "/data/";
    for (const char *name : {"ball.obj", "qmark.obj", "ball2.obj", "arm.obj", "arm2.obj"}) {
        SCOPED_TRACE(name);
        GLMmodel *model = nullptr;
        // On failure the test ends here, before the null model is used.
        ASSERT_TRUE(C3DObject_Load_New((data + name).c_str(), &model));
        EXPECT_EQ(BoxRecorder::boxes(), std::vector<std::string>{});
        EXPECT_GT(model->numtriangles, 0u);
        EXPECT_GT(model->numnormals, 0u);
        EXPECT_GT(model->numtextures, 0u);
        // Vertices count from 1, so vertex 1 is at floats 3 to 5 and the last one is numvertices
        // itself. Each coordinate must lie within -1 to 1, with a little room for rounding.
        for (GLuint i = 1; i <= model->numvertices; i++)
            for (int a = 0; a < 3; a++)
                EXPECT_LE(std::abs(model->vertices[3 * i + a]), 1.0f + 1e-6f);
        glmDelete(model);
    }
}

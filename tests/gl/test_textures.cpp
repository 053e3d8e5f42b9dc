// The world textures: start-up lines, the RGBA copies, broken files and the selectors.
#include <GL/gl.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "files.h"
#include "gl_support.h"
#include "island.h"
#include "textures.h"

namespace {

// One image's globals, its loader and selector, its file and its console line.
struct ImageSet {
    // These are addresses of the globals, not their values, because loading changes what the
    // globals hold and the tests must read, clear and restore them in place.
    BITMAPINFO **info;
    GLubyte **bits;
    GLubyte **rgba;
    GLuint *name;
    void (*load)();
    void (*select)();
    const char *file;
    // The complete output of a successful load, including the two leading newlines.
    const char *line;
};

// Kept in start-up order, on which allLines and loadAll rely.
// MissingFileIsReportedAndTheOthersStillLoad also addresses the crack entry by its index, 2.
const ImageSet imageSets[8] = {
    {&waterbmp, &bits, &rgba, &texture, initWaterTexture, setTextureWater, "watertile.bmp",
     "\n\nTEXTURA DA AGUA................OK"},
    {&grassbmp, &bits2, &rgba2, &texture2, initGrassTexture, setTextureGrass, "grass.bmp",
     "\n\nTEXTURA DA GRAMA...............OK"},
    {&crackbmp, &bits5, &rgba5, &texture5, initCrackTexture, setTextureCrack, "crack.bmp",
     "\n\nTEXTURA DA RACHADURA...........OK"},
    {&holebmp, &bits6, &rgba6, &texture6, initHoleTexture, setTextureHole, "hole.bmp",
     "\n\nTEXTURA DO BURACO..............OK"},
    {&lado1bmp, &bits7, &rgba7, &texture7, initLado1Texture, setTextureLado1, "lado1.bmp",
     "\n\nTEXTURA DO LADO 1..............OK"},
    {&lado2bmp, &bits8, &rgba8, &texture8, initLado2Texture, setTextureLado2, "lado2.bmp",
     "\n\nTEXTURA DO LADO 2..............OK"},
    {&lado3bmp, &bits9, &rgba9, &texture9, initLado3Texture, setTextureLado3, "lado3.bmp",
     "\n\nTEXTURA DO LADO 3..............OK"},
    {&lado4bmp, &bits10, &rgba10, &texture10, initLado4Texture, setTextureLado4, "lado4.bmp",
     "\n\nTEXTURA DO LADO 4..............OK"},
};

// Takes the place of the whole success line when a load fails; it has no leading newlines, but
// ends with two.
const char *const errorLines = "Error loading texture!\n\n";

// Loads textures again in a folder of the test's own, and puts the start-up
// textures back afterwards, releasing what the test loaded.
class TexturesTest : public ::testing::Test {
protected:
    // Moves the start-up textures out of the globals without freeing them. With the globals empty,
    // a null pointer or a zero name after a load shows that nothing was kept, and the loaders
    // cannot touch the saved data.
    void SetUp() override
    {
        for (int n = 0; n < 8; n++) {
            saved_[n] = {*imageSets[n].info, *imageSets[n].bits, *imageSets[n].rgba, *imageSets[n].name};
            *imageSets[n].info = nullptr;
            *imageSets[n].bits = nullptr;
            *imageSets[n].rgba = nullptr;
            *imageSets[n].name = 0;
        }
        // One global serves all eight images, so it is saved once, outside the loop.
        savedType_ = type;
    }

    // Releases before restoring: the other way round, the start-up textures would be freed and the
    // test's own leaked.
    void TearDown() override
    {
        for (int n = 0; n < 8; n++) {
            // Images the test never loaded need no check, since free ignores a null pointer and
            // glDeleteTextures ignores the name 0.
            free(*imageSets[n].info);
            free(*imageSets[n].bits);
            free(*imageSets[n].rgba);
            glDeleteTextures(1, imageSets[n].name);
            *imageSets[n].info = saved_[n].info;
            *imageSets[n].bits = saved_[n].bits;
            *imageSets[n].rgba = saved_[n].rgba;
            *imageSets[n].name = saved_[n].name;
        }
        type = savedType_;
    }

    // Runs the eight loaders in start-up order and returns what they printed.
    std::string loadAll()
    {
        ::testing::internal::CaptureStdout();
        for (const ImageSet &set : imageSets)
            set.load();
        return ::testing::internal::GetCapturedStdout();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it lasts for the whole
    // test.
    TempDir dir_;

private:
    // Plain copies of the pointers and the name; nothing is duplicated, and TearDown hands
    // ownership back to the globals.
    struct Saved {
        BITMAPINFO *info;
        GLubyte *bits, *rgba;
        GLuint name;
    } saved_[8];
    GLenum savedType_;
};

// Joins the success lines in table order, the same order in which loadAll runs the loaders.
std::string allLines()
{
    std::string lines;
    for (const ImageSet &set : imageSets)
        lines += set.line;
    return lines;
}

// The loaders' lines come after the heading, and the models line after them.
TEST(StartUpLines, HeadingThenOneLinePerTextureThenTheModels)
{
    std::string expected = "\n\nCARREGANDO ARQUIVOS DO JOGO" + allLines() + "\n\nMODELOS........................OK" +
                           "\n\n|||||";
    // Only the beginning is compared, so whatever start-up prints after these lines does not
    // matter here.
    EXPECT_EQ(expected, startupConsole.substr(0, expected.size()));
    // Two newlines and 33 visible characters in each line, which puts every OK in the same column.
    for (const ImageSet &set : imageSets)
        EXPECT_EQ(35u, strlen(set.line)) << set.line;
}

TEST_F(TexturesTest, RgbaCopyReordersTheBytesAndAveragesTheAlpha)
{
    // Blue, green, red per pixel, bottom row first; four pixels a row.
    writeBmp("grass.bmp", 4, 2,
             {30, 60, 90, 1, 1, 0, 255, 255, 255, 0, 0, 0,
              10, 20, 30, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    ::testing::internal::CaptureStdout();
    initGrassTexture();
    EXPECT_EQ("\n\nTEXTURA DA GRAMA...............OK", ::testing::internal::GetCapturedStdout());
    // Alpha is the whole-number mean of the three colours: bytes 30, 60, 90 become 90, 60, 30 with
    // alpha 180 / 3 = 60, while 1, 1, 0 gives 2 / 3 = 0. White sums to 765, more than a byte
    // holds, and must still give 255. A row of four pixels takes 12 bytes, a multiple of four, so
    // the file needs no row padding.
    const unsigned char expected[] = {90, 60, 30, 60, 0, 1, 1, 0, 255, 255, 255, 255, 0, 0, 0, 0,
                                      30, 20, 10, 20, 0, 0, 255, 85, 0, 255, 0, 85, 255, 0, 0, 85};
    // An assertion that stops the test, because memcmp would otherwise read through a null
    // pointer.
    ASSERT_NE(nullptr, rgba2);
    EXPECT_EQ(0, memcmp(expected, rgba2, sizeof expected));
    EXPECT_EQ((GLenum)GL_TEXTURE_2D, type);
    EXPECT_NE(0u, texture2);
}

// A file that cannot be used prints the error and an empty line in its
// place; the others still load, and selecting it keeps the bound image.
TEST_F(TexturesTest, MissingFileIsReportedAndTheOthersStillLoad)
{
    writeWorldTextures(dir_.path(), "crack.bmp");
    std::string expected = allLines();
    const std::string crackLine = imageSets[2].line;
    // Swaps the text in place, so the error is expected third, between the grass and hole lines.
    expected.replace(expected.find(crackLine), crackLine.size(), errorLines);
    EXPECT_EQ(expected, loadAll());

    for (int n = 0; n < 8; n++) {
        bool loaded = n != 2;
        EXPECT_EQ(loaded, *imageSets[n].info != nullptr) << imageSets[n].file;
        EXPECT_EQ(loaded, *imageSets[n].rgba != nullptr) << imageSets[n].file;
        EXPECT_EQ(loaded, *imageSets[n].name != 0) << imageSets[n].file;
    }
    EXPECT_EQ((GLenum)GL_TEXTURE_2D, type);

    GLuint object;
    glGenTextures(1, &object);
    glBindTexture(type, object);
    // Grass goes in first so that the object holds a known image; selecting the unloaded crack
    // must then leave it there.
    setTextureGrass();
    setTextureCrack();
    // Room for 16 RGBA texels. glGetTexImage writes the whole level, so the grass image from
    // writeWorldTextures must not be larger than that.
    unsigned char texel[4 * 16];
    glGetTexImage(type, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(grassColour.g, texel[1]);
    EXPECT_EQ(grassColour.r, texel[0]);
    glDeleteTextures(1, &object);
}

// Files the conversion could not walk safely are refused like missing ones,
// and keep nothing.
TEST_F(TexturesTest, UnusableFilesAreRefusedWithoutKeepingAnything)
{
    // The second file is the one short of data: 64 x 64 at 24 bits needs 12288 bytes and gets 48.
    // The 4 x 4 files carry their full 16 or 48 bytes, so length is not what gets them refused.
    const struct {
        const char *what;
        int width, height, bitCount;
        unsigned sizeImage;
        size_t pixelBytes;
    } files[] = {
        {"8-bit pixels", 4, 4, 8, 0, 16},
        {"pixel block shorter than the image", 64, 64, 24, 48, 48},
        {"top-down rows", 4, -4, 24, 0, 48},
        {"no columns", 0, 4, 24, 0, 0},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.what);
        BmpFields fields;
        fields.width = file.width;
        fields.height = file.height;
        fields.bitCount = (uint16_t)file.bitCount;
        fields.sizeImage = file.sizeImage;
        writeFile("hole.bmp", bmpFile(fields, {}, Bytes(file.pixelBytes, 0)));
        ::testing::internal::CaptureStdout();
        initHoleTexture();
        EXPECT_EQ(errorLines, ::testing::internal::GetCapturedStdout());
        // The globals were null before the load, and since each refusal must leave them so, every
        // round starts from the same state.
        EXPECT_EQ(nullptr, holebmp);
        EXPECT_EQ(nullptr, bits6);
        EXPECT_EQ(nullptr, rgba6);
        EXPECT_EQ(0u, texture6);
    }
    // These 12 characters are shorter than even the 14-byte BMP file header.
    writeTextFile("hole.bmp", "not an image");
    ::testing::internal::CaptureStdout();
    initHoleTexture();
    EXPECT_EQ(errorLines, ::testing::internal::GetCapturedStdout());
}

// Every selector puts its own image, at its own size, into the bound object
// with linear filters and clamped wrapping.
TEST(TextureSelectors, EachReplacesTheBoundImageWithItsOwn)
{
    // Uses the start-up textures themselves, so it stays outside TexturesTest, which empties the
    // globals.
    GLuint object;
    glGenTextures(1, &object);
    // The selectors write into whichever object is bound, so a temporary one receives the images.
    glBindTexture(type, object);
    for (const ImageSet &set : imageSets) {
        SCOPED_TRACE(set.file);
        set.select();
        GLint width = 0, height = 0, value = 0;
        glGetTexLevelParameteriv(type, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(type, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ((*set.info)->bmiHeader.biWidth, width);
        EXPECT_EQ((*set.info)->bmiHeader.biHeight, height);
        // Four bytes per texel keep every row a multiple of four, so the default pack alignment
        // adds no padding and the buffer compares directly with the RGBA copy.
        std::vector<unsigned char> texels((size_t)width * height * 4);
        glGetTexImage(type, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(0, memcmp(*set.rgba, texels.data(), texels.size()));
        const struct {
            GLenum parameter;
            GLint expected;
        } parameters[] = {{GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                          {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                          {GL_TEXTURE_WRAP_S, GL_CLAMP},
                          {GL_TEXTURE_WRAP_T, GL_CLAMP}};
        for (const auto &p : parameters) {
            glGetTexParameteriv(type, p.parameter, &value);
            EXPECT_EQ(p.expected, value) << std::hex << p.parameter;
        }
    }
    // Deleting the bound object also returns the binding to 0.
    glDeleteTextures(1, &object);
}

} // namespace

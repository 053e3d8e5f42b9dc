// The null GL keeps texture state as GL does, and the model library's
// textures and the OBJ fuzz entry run over it without a display.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <filesystem>
#include <string>
#include <vector>

#include "entries.h"
#include "files.h"
#include "glmimg.h"
#include "island.h"
#include "model_gl.h"
#include "null_gl.h"
#include "platform.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces AddressSanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__ below.
// The two #if lines stay nested because a compiler without __has_feature could not parse the inner
// one.
#define NULL_GL_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NULL_GL_TEST_ASAN 1
#endif

namespace fs = std::filesystem;

namespace {

void noMessageBox(const char *, const char *)
{
}

// Asks about the texture bound at the moment. A refused query leaves the value untouched, so -1
// comes back and matches none of the filters or wraps expected here.
GLint texParameter(GLenum pname)
{
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
    return value;
}

GLint levelParameter(GLenum pname)
{
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, pname, &value);
    return value;
}

GLint integer(GLenum pname)
{
    GLint value = -1;
    glGetIntegerv(pname, &value);
    return value;
}

// An uncompressed true-colour TGA of the given size whose pixel bytes count
// up from 1.
Bytes tgaFile(int width, int height, int bits)
{
    // The twelve header bytes before the width: no id field, no colour map, and type 2 for
    // uncompressed true colour.
    Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    appendLe16(file, (uint16_t)width);
    appendLe16(file, (uint16_t)height);
    file.push_back((unsigned char)bits);
    file.push_back(0);
    for (int b = 0; b < width * height * bits / 8; b++)
        file.push_back((unsigned char)(b + 1));
    return file;
}

// The null GL has one static context for the whole process, so state passes from test to test.
// Each test therefore has to delete its texture names and take its errors, or the next SetUp
// fails; TearDown restores only the binding and the unpack alignment.
class NullGL : public testing::Test {
protected:
    void SetUp() override
    {
        platformSetMessageBoxHandler(noMessageBox);
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        ASSERT_EQ(nullGLTexturesInUse(), 0u);
    }
    void TearDown() override
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
};

TEST_F(NullGL, NamesIncreaseAndLiveUntilDeleted)
{
    GLuint names[3];
    glGenTextures(3, names);
    EXPECT_GT(names[0], 0u);
    EXPECT_LT(names[0], names[1]);
    EXPECT_LT(names[1], names[2]);
    EXPECT_EQ(nullGLTexturesInUse(), 3u);
    EXPECT_FALSE(glIsTexture(names[0])); // an object only once bound

    glBindTexture(GL_TEXTURE_2D, names[1]);
    EXPECT_TRUE(glIsTexture(names[1]));
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), (GLint)names[1]);
    glDeleteTextures(3, names);
    EXPECT_EQ(nullGLTexturesInUse(), 0u);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0); // the bound one went
    EXPECT_FALSE(glIsTexture(names[1]));

    GLuint again;
    glGenTextures(1, &again);
    // Deleted names are not reused: the counter goes on, so after 1, 2 and 3 the next is 4.
    EXPECT_GT(again, names[2]);
    glDeleteTextures(1, &again);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(NullGL, KeepsTheFirstErrorUntilAsked)
{
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // A mipmap filter is valid only for minifying, so this raises GL_INVALID_ENUM. The bad
    // alignment after it would raise GL_INVALID_VALUE, but the pending error holds its place.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 3);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR); // unchanged
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);

    // With the first error taken, the same call now reports its own.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 3);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    // One texel past the largest side at level 0. The null pixels don't matter, as the size is
    // refused before a read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, NULL_GL_MAX_TEXTURE_SIZE + 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, 0x1234, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glBindTexture(GL_TEXTURE_1D, name);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glDeleteTextures(1, &name);
}

TEST_F(NullGL, UploadsReadRowsAtTheUnpackAlignment)
{
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Three RGB pixels a row: 9 bytes, rows 12 bytes apart at alignment 4,
    // so two rows end at byte 21.
    std::vector<unsigned char> pixels(21, 1);
    // The byte counter runs for the whole process, so only differences mean anything.
    unsigned long long before = nullGLBytesRead();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // Two rows of 9 bytes; the 3 padding bytes between them are skipped and not counted.
    EXPECT_EQ(nullGLBytesRead() - before, 18u);
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(levelParameter(GL_TEXTURE_HEIGHT), 2);
    EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    // GLU reports a zero width through its return value and leaves the GL error alone, which the
    // next check relies on.
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 0, 2, GL_RGB, GL_UNSIGNED_BYTE, pixels.data()),
              GLU_INVALID_VALUE);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glDeleteTextures(1, &name);
}

TEST_F(NullGL, AnUploadPastItsBlockIsReported)
{
#ifdef NULL_GL_TEST_ASAN
    // The same three-by-two image tightly packed needs 18 bytes, at
    // alignment 4 it needs 21: 20 are a read past the block.
    EXPECT_DEATH(
        {
            std::vector<unsigned char> pixels(20, 1);
            pixels.shrink_to_fit();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        },
        "heap-buffer-overflow");
    // The death test ran in a child process, so this part sets its own alignment. At alignment 1
    // the rows are 9 bytes apart and 18 bytes are exactly enough.
    std::vector<unsigned char> packed(18, 1);
    packed.shrink_to_fit();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, packed.data());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
#else
    GTEST_SKIP() << "reads past a block show under AddressSanitizer";
#endif
}

TEST_F(NullGL, ModelTexturesKeepTheLibrarysChoices)
{
    TempDir dir;
    writeFile("rgba.tga", tgaFile(2, 2, 32));
    writeFile("rgb.tga", tgaFile(3, 1, 24));
    GLfloat width = 0, height = 0;
    unsigned long long before = nullGLBytesRead();

    // The name's leading blanks must be skipped for the file to be found.
    GLuint mipmapped = glmLoadTexture("  rgba.tga", GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, &width, &height);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), (GLint)mipmapped);
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(height, 2.0f);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
    // Two by two pixels of 4 bytes, read once: the null GL builds no smaller levels.
    EXPECT_EQ(nullGLBytesRead() - before, 16u);

    GLuint plain = glmLoadTexture("rgb.tga", GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE, &width, &height);
    EXPECT_GT(plain, mipmapped);
    EXPECT_EQ(width, 3.0f);
    EXPECT_EQ(height, 1.0f);
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 3);
    EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1); // 9-byte rows
    EXPECT_EQ(nullGLBytesRead() - before, 16u + 9u);

    // A file that is not there gives no texture: 0, and no name taken.
    testing::internal::CaptureStdout();
    // The loader's complaint goes to standard output, where the capture lets the test compare it
    // word for word.
    GLuint missing = glmLoadTexture("none.tga", GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE, &width, &height);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "glmLoadTexture(): unknown type 0x0\n");
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(nullGLTexturesInUse(), 2u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    const GLuint names[] = {mipmapped, plain};
    glDeleteTextures(2, names);
}

TEST_F(NullGL, ModelInputEndsWithATextureLeftOrAnError)
{
    // The name is generated in the child process that dies, so none is left over here for the next
    // test's SetUp.
    EXPECT_DEATH(
        {
            GLuint name;
            glGenTextures(1, &name);
            modelGLEnd();
        },
        "1 texture names left");
    // 5 is not among the alignments 1, 2, 4 and 8, so GL_INVALID_VALUE, 0x501, is pending when
    // modelGLEnd looks.
    EXPECT_DEATH(
        {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 5);
            modelGLEnd();
        },
        "GL error 0x501");
    modelGLEnd(); // and a clean GL passes
}

// Every seed and saved finding of the OBJ fuzz program, as it runs them; the
// seeds between them upload texture images.
TEST_F(NullGL, ModelSeedsAndFindingsRunClean)
{
    TempDir dir;
    unsigned long long before = nullGLBytesRead();
    int files = 0;
    for (const char *folder : {"seeds", "regressions"}) {
        fs::path inputs = fs::path(PROJECT_SOURCE_DIR_PATH) / "fuzz" / folder / "obj";
        // A missing folder is passed over; the file count at the end keeps the test from passing
        // on too few inputs.
        if (!fs::exists(inputs))
            continue;
        for (const auto &file : fs::directory_iterator(inputs)) {
            SCOPED_TRACE(file.path().string());
            Bytes input = readFile(file.path().string());
            testing::internal::CaptureStdout();
            // fuzzOBJ ends in modelGLEnd, so a leftover texture or GL error aborts the whole test
            // program instead of failing one expectation.
            fuzzOBJ(input.data(), input.size());
            testing::internal::GetCapturedStdout();
            files++;
        }
    }
    EXPECT_GT(files, 20);
    // Shows that at least one input got as far as a texture upload.
    EXPECT_GT(nullGLBytesRead(), before);
    EXPECT_EQ(nullGLTexturesInUse(), 0u);
}

} // namespace

// The raw PPM reader: headers as they come, and files that end too soon.
#include "glm_fixtures.h"
#include "glmimg.h"
#include "island.h"

#include <gtest/gtest.h>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The same 2 x 2 picture is put behind three spellings of one header, so width, height and pixel
// bytes must come out alike for each.
TEST(Ppm, HeaderWithCommentsAndNumbersOverLines)
{
    TempDir dir;
    // Twelve bytes for 2 x 2 pixels of three. None is zero, since a string built from a literal
    // would end there.
    const std::string pixels = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";
    for (const std::string head : {"P6\n2 2 255\n", "P6\n# made by hand\n2\n# between\n2 255\n",
                                   "P6\n2 2\n\n255\n"}) {
        SCOPED_TRACE(head);
        writeFile("image.ppm", head + pixels);
        int width = 0, height = 0;
        GLubyte *data = glmReadPPM("image.ppm", &width, &height);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 2);
        EXPECT_EQ(std::string((char *)data, 12), pixels);
        // The caller owns the returned buffer and releases it with free.
        free(data);
    }
}

TEST(Ppm, RefusedFiles)
{
    TempDir dir;
    struct Case {
        const char *what;
        std::string text;
        // The exact text expected on stderr; an empty string means the refusal must be silent.
        std::string printed;
    } cases[] = {
        {"plain-text variant", "P3\n1 1 255\n1 2 3\n", "image.ppm: Not a raw PPM file\n"},
        {"empty", "", "image.ppm: Not a raw PPM file\n"},
        {"header ends with the file", "P6\n# only comments\n2 2\n", ""},
        {"pixels missing", "P6\n2 2 255\n\x01\x02\x03", ""},
        {"huge size in a small file", "P6\n65535 65535 255\nxyz", ""},
        {"sizes overflow", "P6\n2147483647 2147483647 255\n", ""},
        {"negative width", "P6\n-2 2 255\n123456789012", ""},
    };
    // The sizes test the arithmetic: 2147483647 x 2147483647 x 3 is about 1.38e19, past a signed
    // 64-bit integer.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("image.ppm", c.text);
        // Starting at -1 shows that a refused file leaves the caller's width untouched.
        int width = -1, height = -1;
        CaptureStderr();
        EXPECT_EQ(glmReadPPM("image.ppm", &width, &height), nullptr);
        EXPECT_EQ(GetCapturedStderr(), c.printed);
        EXPECT_EQ(width, -1);
    }
    CaptureStderr();
    int width, height;
    EXPECT_EQ(glmReadPPM("absent.ppm", &width, &height), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "absent.ppm: No such file or directory\n");
}

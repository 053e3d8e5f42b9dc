// The TGA decoder: both pixel codings, every refusal with its message box,
// packets that overrun the image, sizes a short file cannot hold, and a
// byte-for-byte comparison with stb_image.
#include "../glm/files.h"
#include "Texture.h"
#include "island.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <random>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

typedef std::vector<unsigned char> Bytes;

// The outcome of one load, owning the image buffer. It is handed around by pointer because a copy
// would free the same buffer twice. Each object goes through decode once: before that nothing here
// has set the texture, and a second load would lose the first buffer.
struct Decoded {
    bool result;
    Texture texture;
    std::vector<std::string> boxes;
    Bytes pixels() const
    {
        // The cast makes the product a size_t from the first factor on, so it cannot wrap at 32
        // bits. A 2 x 1 image of 24 bits gives 2 x 1 x 3 = 6. Without image data the result is
        // empty.
        size_t size = (size_t)texture.width * texture.height * (texture.bpp / 8);
        return texture.imageData ? Bytes(texture.imageData, texture.imageData + size) : Bytes();
    }
    ~Decoded() { free(texture.imageData); }
};

static void decode(const Bytes &file, Decoded *out)
{
    writeBytes("image.tga", file);
    // The recorder has to exist before LoadTGA runs. It ends with this function, so the messages
    // are copied into out.
    BoxRecorder boxes;
    // Clearing the texture first means a refused file leaves a null imageData, which the
    // destructor can pass to free.
    out->texture = {nullptr, 0, 0, 0, 0};
    out->result = LoadTGA(&out->texture, "image.tga");
    out->boxes = BoxRecorder::boxes();
}

static const std::vector<std::string> none;

TEST(Tga, UncompressedSwapsBlueAndRed)
{
    TempDir dir;
    Decoded rgb;
    decode(tgaFile(2, 2, 1, 24, {1, 2, 3, 4, 5, 6}), &rgb);
    EXPECT_TRUE(rgb.result);
    EXPECT_EQ(rgb.boxes, none);
    // The file stores blue, green, red, so 1 2 3 comes out as 3 2 1. In the 32-bit case below, the
    // fourth byte keeps its place.
    EXPECT_EQ(rgb.pixels(), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(rgb.texture.type, (unsigned)GL_RGB);
    EXPECT_EQ(rgb.texture.width, 2u);
    EXPECT_EQ(rgb.texture.height, 1u);
    // The global tga still describes the file just decoded, so it is checked before the next
    // decode: 2 x 1 pixels of 3 bytes.
    EXPECT_EQ(tga.imageSize, 6u);

    Decoded rgba;
    decode(tgaFile(2, 1, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}), &rgba);
    EXPECT_EQ(rgba.pixels(), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_EQ(rgba.texture.type, (unsigned)GL_RGBA);
    EXPECT_EQ(tga.bytesPerPixel, 4u);
}

// A packet's first byte gives its kind and length. Below 0x80 it announces that value plus one raw
// pixels; from 0x80 on, the value less 127 copies of one pixel. The cases take both ends of each
// range: 0x00 and 0x80 mean one pixel, 0x7F and 0xFF mean 128.
TEST(Tga, RunLengthPacketKinds)
{
    TempDir dir;
    Bytes raw128 = {0x7F};
    Bytes raw128Pixels;
    for (int i = 0; i < 128; i++) {
        // The first byte counts up, so every raw pixel differs and a skipped or repeated one is
        // noticed. After the swap it stands third.
        raw128.insert(raw128.end(), {(unsigned char)i, 0, 9});
        raw128Pixels.insert(raw128Pixels.end(), {9, 0, (unsigned char)i});
    }
    Bytes run128Pixels;
    for (int i = 0; i < 128; i++)
        run128Pixels.insert(run128Pixels.end(), {3, 2, 1});
    struct Case {
        int width;
        Bytes data, pixels;
    } cases[] = {
        {1, {0x00, 1, 2, 3}, {3, 2, 1}},
        {1, {0x80, 1, 2, 3}, {3, 2, 1}},
        {128, raw128, raw128Pixels},
        {128, {0xFF, 1, 2, 3}, run128Pixels},
        // A run of three, then one raw pixel.
        {4, {0x82, 1, 2, 3, 0x00, 4, 5, 6}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        Decoded d;
        decode(tgaFile(10, c.width, 1, 24, c.data), &d);
        EXPECT_TRUE(d.result);
        EXPECT_EQ(d.boxes, none);
        EXPECT_EQ(d.pixels(), c.pixels);
    }
    Decoded alpha;
    // 0x81 repeats one pixel twice, here with four bytes, so the alpha value must be repeated too.
    decode(tgaFile(10, 2, 1, 32, {0x81, 1, 2, 3, 4}), &alpha);
    EXPECT_EQ(alpha.pixels(), (Bytes{3, 2, 1, 4, 3, 2, 1, 4}));
    EXPECT_EQ(alpha.texture.type, (unsigned)GL_RGBA);
}

TEST(Tga, Failures)
{
    TempDir dir;
    const std::string name = "image.tga";
    Bytes wrongId = tgaFile(2, 1, 1, 24, {1, 2, 3});
    // Byte 0 is the length of the image id and byte 10 the low byte of the y origin. Either one
    // being nonzero is enough for a refusal.
    wrongId[0] = 1;
    Bytes yOrigin = tgaFile(2, 1, 1, 24, {1, 2, 3});
    yOrigin[10] = 1;
    struct Case {
        const char *what;
        Bytes file;
        // Kept apart from the image check because true does not mean that there is an image: once
        // the first header is accepted, these failures return true with null imageData.
        bool result;
        // Each entry is the box's caption, a bar and its text. An empty list means the failure
        // shows no box.
        std::vector<std::string> boxes;
    } cases[] = {
        {"short header", {0, 0, 2, 0}, false, {name + "|Could not read file header"}},
        {"image id", wrongId, false, {name + "|TGA file be type 2 or type 10 "}},
        {"origin", yOrigin, false, {name + "|TGA file be type 2 or type 10 "}},
        {"grey", tgaFile(3, 1, 1, 8, {1}), false, {name + "|TGA file be type 2 or type 10 "}},
        {"no size", Bytes(12, 0), false, {name + "|TGA file be type 2 or type 10 "}},
        {"uncompressed no size", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, true, {"ERROR|Could not read info header"}},
        {"uncompressed 16 bits", tgaFile(2, 1, 1, 16, {1, 2}), true, {name + "|Invalid texture information"}},
        {"uncompressed zero width", tgaFile(2, 0, 1, 24, {}), true, {name + "|Invalid texture information"}},
        {"uncompressed short data", tgaFile(2, 2, 1, 24, {1, 2, 3, 4, 5}), true, {"ERROR|Could not read image data"}},
        {"rle no size", Bytes{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, {}},
        {"rle 16 bits", tgaFile(10, 1, 1, 16, {0, 1, 2}), true, {}},
        {"rle no packet", tgaFile(10, 2, 1, 24, {0x80, 1, 2, 3}), true, {name + "|Could not read RLE header"}},
        {"rle short raw", tgaFile(10, 2, 1, 24, {0x01, 1, 2, 3, 4}), true, {name + "|Could not read image data"}},
        {"rle short run", tgaFile(10, 2, 1, 24, {0x81, 1, 2}), true, {name + "|Could not read from file"}},
        {"rle run too long", tgaFile(10, 4, 1, 24, {0x84, 1, 2, 3}), true, {name + "|Too many pixels read"}},
        {"rle raw too long", tgaFile(10, 1, 1, 24, {0x01, 1, 2, 3, 4, 5, 6}), true, {name + "|Too many pixels read"}},
        {"rle second packet too long", tgaFile(10, 3, 1, 24, {0x81, 1, 2, 3, 0x81, 4, 5, 6}), true,
         {name + "|Too many pixels read"}},
        // Sizes a file of a few bytes cannot hold allocate nothing: the
        // sanitizers end the test on an allocation of gigabytes.
        {"uncompressed huge", tgaFile(2, 30000, 30000, 24, {1, 2, 3}), true, {"ERROR|Could not read image data"}},
        {"uncompressed over 4 GB", tgaFile(2, 65535, 65535, 32, {1, 2, 3}), true,
         {name + "|Could not allocate memory for image"}},
        {"rle huge", tgaFile(10, 30000, 30000, 32, {0xFF, 1, 2, 3, 4}), true, {name + "|Could not read RLE header"}},
        {"rle huge raw", tgaFile(10, 30000, 30000, 24, {0x7F, 1, 2, 3}), true, {name + "|Could not read image data"}},
    };
    // The overlong packets claim more pixels than remain: 0x84 is a run of 5 for 4 pixels, and two
    // 0x81 packets make 4 for 3. Of the huge sizes, 30000 x 30000 x 3 = 2700000000 still fits in
    // 32 bits, but 65535 x 65535 x 4 does not, hence the different message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d;
        decode(c.file, &d);
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.boxes, c.boxes);
        // No failure may hand out a partly filled buffer, even when earlier packets were decoded.
        EXPECT_EQ(d.texture.imageData, nullptr);
    }
    // Called directly, as decode would write a file first, and under a new name because image.tga
    // is still in the directory.
    BoxRecorder boxes;
    Texture texture = {nullptr, 0, 0, 0, 0};
    EXPECT_FALSE(LoadTGA(&texture, "absent.tga"));
    EXPECT_EQ(BoxRecorder::boxes(), (std::vector<std::string>{"absent.tga|Could not open texture file"}));
}

// ---- Against stb_image ----------------------------------------------------------

// Run-length codes pixels (bytes per pixel each) the way an encoder may:
// runs where pixels repeat, raw packets between, at most 128 per packet.
static Bytes runLengthCode(const Bytes &pixels, int bytesPerPixel)
{
    Bytes out;
    size_t count = pixels.size() / bytesPerPixel;
    // Compares whole pixels by index, so equal bytes in different channels do not count as a
    // repeat. Both indexes must be below count.
    auto same = [&](size_t a, size_t b) {
        return std::equal(&pixels[a * bytesPerPixel], &pixels[(a + 1) * bytesPerPixel], &pixels[b * bytesPerPixel]);
    };
    for (size_t i = 0; i < count;) {
        size_t run = 1;
        // Stops at 128 because seven bits hold the length less one. A longer stretch simply
        // continues in the next packet.
        while (i + run < count && run < 128 && same(i, i + run))
            run++;
        if (run > 1) {
            // A run of 3 is written as 0x82 and a run of 128 as 0xFF, followed by the pixel once.
            out.push_back((unsigned char)(0x80 + run - 1));
            out.insert(out.end(), &pixels[i * bytesPerPixel], &pixels[(i + 1) * bytesPerPixel]);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Ends the raw packet before a pixel that starts a run. For A B C C it takes A and B, then
        // stops since C equals its successor, giving a raw packet of 2 and a run of 2. The inner
        // bound keeps the last pixel from being compared with one past the end; it joins the
        // packet.
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
            raw++;
        out.push_back((unsigned char)(raw - 1));
        out.insert(out.end(), &pixels[i * bytesPerPixel], &pixels[(i + raw) * bytesPerPixel]);
        i += raw;
    }
    return out;
}

// Pixels with runs: each row a few stretches of one random colour.
static Bytes randomPixels(std::mt19937 &random, int width, int height, int bytesPerPixel)
{
    Bytes pixels;
    // Lives outside the loops so that a colour carries on from pixel to pixel, which is what makes
    // runs.
    Bytes colour(bytesPerPixel);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // A new colour comes at each row start and otherwise with a chance of one in four. The
            // draw stands first in the test, so it is made for every pixel.
            if (random() % 4 == 0 || x == 0)
                for (unsigned char &b : colour)
                    b = (unsigned char)random();
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    }
    return pixels;
}

TEST(Tga, SameBytesAsStbImage)
{
    TempDir dir;
    // The fixed seed gives the same sizes and pixels on every run, so a mismatch can be repeated.
    std::mt19937 random(7);
    for (int type : {2, 10}) {
        for (int bits : {24, 32}) {
            for (int descriptor : {0x20, 0x00}) {
                // Widths from 37 to 236 and heights from 1 to 50, so packets meet row ends at
                // varying places.
                int width = 37 + (int)(random() % 200), height = 1 + (int)(random() % 50);
                SCOPED_TRACE(testing::Message() << "type " << type << " bits " << bits << " descriptor "
                                                << descriptor << " " << width << "x" << height);
                Bytes pixels = randomPixels(random, width, height, bits / 8);
                Bytes data = type == 10 ? runLengthCode(pixels, bits / 8) : pixels;
                Decoded ours;
                // Must come before stbi_load, which reads the image.tga that decode leaves in the
                // directory.
                decode(tgaFile(type, width, height, bits, data, descriptor), &ours);
                ASSERT_EQ(ours.boxes, none);

                int w, h, channels;
                // The final 0 asks for the file's own channel count, so 24 bits give 3 and 32 bits
                // give 4, as in our decoder.
                stbi_uc *theirs = stbi_load("image.tga", &w, &h, &channels, 0);
                ASSERT_NE(theirs, nullptr) << stbi_failure_reason();
                ASSERT_EQ(w, width);
                ASSERT_EQ(h, height);
                ASSERT_EQ(channels, bits / 8);
                // stb turns bottom-up files (descriptor bit 5 clear) top-down;
                // this decoder keeps the file's row order.
                size_t row = (size_t)width * channels;
                Bytes expected;
                for (int y = 0; y < height; y++) {
                    // With descriptor 0 and three rows, y = 0, 1, 2 picks stb's rows 2, 1, 0,
                    // which is the file's order again.
                    int from = descriptor ? y : height - 1 - y;
                    expected.insert(expected.end(), theirs + from * row, theirs + (from + 1) * row);
                }
                stbi_image_free(theirs);
                EXPECT_EQ(ours.pixels(), expected);
            }
        }
    }
}

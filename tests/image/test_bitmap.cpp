// BMP reading and writing: the size rule, the raw blocks, the round trip,
// and damaged files that must give null without reading out of bounds.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "bitmap.h"
#include "files.h"
#include "island.h"

namespace {

// Test bytes that run 3, 10, 17 and so on, modulo 256. As 7 is odd, 256 neighbouring bytes all
// differ, so a block that is shifted, or whose rows are moved, fails a memcmp.
Bytes counting(size_t n)
{
    Bytes b(n);
    for (size_t p = 0; p < n; p++)
        b[p] = (unsigned char)(p * 7 + 3);
    return b;
}

// Owns both blocks of a successful load, so a failing ASSERT still frees them. With null bits it
// frees neither: a failed load is taken to leave the caller nothing to release.
struct Loaded {
    BITMAPINFO *info = nullptr;
    unsigned char *bits = nullptr;
    ~Loaded()
    {
        if (bits) {
            free(info);
            free(bits);
        }
    }
};

// Reads a little-endian number: bytes E6 04 00 00 give 0xE6 + 0x400 = 1254. The top byte is cast
// first because a value of 0x80 or more shifted by 24 does not fit in an int. The caller must make
// sure that at + 3 lies inside b.
uint32_t le32At(const Bytes &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

} // namespace

TEST(Bitmap, PixelBlockIsPackedWidthTimesDepthTimesRows)
{
    struct Case {
        int32_t width, height;
        uint16_t bitCount;
        uint32_t sizeImage;
        // Signed and wider than 32 bits, so that -1 can stand for no valid size beside every
        // 32-bit size. The last case would need 65535 x 4 x 65535 = 17179344900 bytes.
        long long expected;
    } cases[] = {
        {20, 20, 24, 0, 1200},     // 60-byte rows
        {10, 10, 24, 0, 300},      // 30-byte rows, not the file's aligned 32
        {20, -20, 24, 0, 1200},    // top-down: the absolute height counts
        {3, 2, 1, 0, 2},           // (3 + 7) / 8 = 1 byte a row
        {10, 10, 24, 77, 77},      // biSizeImage wins when set
        {-20, 20, 24, 0, -1},      // negative width: no valid size
        {65535, 65535, 32, 0, -1}, // beyond 32 bits
    };
    for (const Case &c : cases) {
        BITMAPINFOHEADER h;
        // Clears the fields that the cases do not set, so that no stray value can affect the
        // result.
        memset(&h, 0, sizeof h);
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biBitCount = c.bitCount;
        h.biSizeImage = c.sizeImage;
        EXPECT_EQ(bitmapPixelBytes(&h), c.expected) << c.width << "x" << c.height << "x" << c.bitCount;
    }
}

TEST(Bitmap, ReadsInfoAndPixelBlocksAsStored)
{
    TempDir dir;
    // A 10 x 10 file with 32-byte aligned rows: only the first 300 bytes are
    // the pixel block, in file order, not flipped.
    BmpFields f;
    f.width = 10;
    f.height = -10;
    // Ten rows of 32 bytes. The block read is 10 x 30 = 300 bytes taken straight through, so the
    // aligned rows' filler bytes stay in it and the last 20 bytes are left out.
    Bytes pixels = counting(320);
    writeFile("ten.bmp", bmpFile(f, {}, pixels));
    Loaded img;
    img.bits = LoadDIBitmap("ten.bmp", &img.info);
    ASSERT_NE(img.bits, nullptr);
    EXPECT_EQ(img.info->bmiHeader.biWidth, 10);
    // The sign has to survive, as it is what marks the rows as top-down.
    EXPECT_EQ(img.info->bmiHeader.biHeight, -10);
    EXPECT_EQ(img.info->bmiHeader.biBitCount, 24);
    EXPECT_EQ(memcmp(img.bits, pixels.data(), 300), 0);
}

TEST(Bitmap, EightBitFileKeepsItsColourTableInTheInfoBlock)
{
    TempDir dir;
    BmpFields f;
    f.bitCount = 8;
    // 14 bytes of file header, 40 of info header and 256 colours of 4 bytes: 14 + 40 + 1024 =
    // 1078.
    f.offBits = 1078;
    Bytes table = counting(1024);
    Bytes pixels(400, 0x5A);
    writeFile("pal.bmp", bmpFile(f, table, pixels));
    Loaded img;
    img.bits = LoadDIBitmap("pal.bmp", &img.info);
    ASSERT_NE(img.bits, nullptr);
    // The colours follow the 40-byte header directly, so the info block must hold 1078 - 14 = 1064
    // bytes, more than a plain BITMAPINFO with its single colour entry.
    EXPECT_EQ(memcmp(img.info->bmiColors, table.data(), 1024), 0);
    EXPECT_EQ(memcmp(img.bits, pixels.data(), 400), 0);
}

TEST(Bitmap, WriterPrefixesFiftyFourBytesAndReadsBackTheSameBlocks)
{
    TempDir dir;
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 20;
    info.bmiHeader.biHeight = 20;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    Bytes pixels = counting(1200);
    ASSERT_EQ(SaveDIBitmap("out.bmp", &info, pixels.data()), 0);

    Bytes file = readFile("out.bmp");
    ASSERT_EQ(file.size(), 54u + 1200u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // Offset 2 holds the size of the whole file and offset 10 the place where the pixels start,
    // here right after the 14 + 40 header bytes.
    EXPECT_EQ(le32At(file, 2), 54u + 1200u);
    EXPECT_EQ(le32At(file, 10), 54u);

    Loaded back;
    back.bits = LoadDIBitmap("out.bmp", &back.info);
    ASSERT_NE(back.bits, nullptr);
    // Only the 40 header bytes are compared, since a 24-bit file written this way carries no
    // colour table.
    EXPECT_EQ(memcmp(back.info, &info, 40), 0);
    EXPECT_EQ(memcmp(back.bits, pixels.data(), 1200), 0);
}

TEST(Bitmap, WriterSizesTheColourTableByCompressionAndDepth)
{
    TempDir dir;
    struct Case {
        uint32_t compression;
        uint16_t bitCount;
        uint32_t clrUsed;
        // The pixel offset shows how large a table was written. Three masks take 12 bytes, so 40 +
        // 12 = 52, and two colours more make 60. At 8 bits a count of zero means 256 colours,
        // while 3 used colours at 4 bits give 40 + 3 x 4 = 52. The last case gets no table.
        uint32_t offBits;
    } cases[] = {
        {3, 32, 0, 14 + 52}, // three bit-field masks
        {3, 32, 2, 14 + 60},
        {0, 8, 0, 14 + 40 + 1024},
        {0, 4, 3, 14 + 52},
        {1, 8, 0, 14 + 40 + 1024},
        {7, 24, 0, 14 + 40},
    };
    for (const Case &c : cases) {
        // Room for a header and 256 colours, as the writer reads the table from behind the header
        // and would run past a plain BITMAPINFO.
        std::vector<unsigned char> block(40 + 1024, 0);
        BITMAPINFO *info = (BITMAPINFO *)block.data();
        info->bmiHeader.biWidth = 2;
        info->bmiHeader.biHeight = 2;
        info->bmiHeader.biBitCount = c.bitCount;
        info->bmiHeader.biCompression = c.compression;
        info->bmiHeader.biClrUsed = c.clrUsed;
        // More than any case needs: the largest, 2 x 2 at 32 bits, takes 16 bytes.
        Bytes pixels = counting(64);
        ASSERT_EQ(SaveDIBitmap("t.bmp", info, pixels.data()), 0);
        EXPECT_EQ(le32At(readFile("t.bmp"), 10), c.offBits)
            << "compression " << c.compression << " depth " << c.bitCount;
    }
}

TEST(Bitmap, WriterReportsAFileItCannotCreate)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    unsigned char pixel[4] = {0, 0, 0, 0};
    EXPECT_EQ(SaveDIBitmap("/nonexistent-dir/x.bmp", &info, pixel), -1);
}

// Each damaged file gives null; under the sanitizers nothing is read out of
// bounds and nothing allocated is left behind.
TEST(Bitmap, DamagedFilesGiveNull)
{
    TempDir dir;
    const BmpFields good;
    const Bytes pixels = counting(1200);
    const Bytes whole = bmpFile(good, {}, pixels);

    // Each call changes a fresh copy of the good fields, so a case has one fault and the others
    // cannot mask it. The lambdas passed in capture nothing, which lets them convert to a plain
    // function pointer.
    auto with = [&](void (*change)(BmpFields &)) {
        BmpFields f = good;
        change(f);
        return bmpFile(f, {}, pixels);
    };
    // Several cases sit one byte off a limit: 13 of the 14 file header bytes, an offset of 53 that
    // leaves 39 bytes for a 40-byte header, and 1199 of 1200 pixel bytes. INT_MIN is there because
    // its absolute value does not fit in an int.
    struct Case {
        const char *name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the file header", Bytes(whole.begin(), whole.begin() + 13)},
        {"not BM", with([](BmpFields &f) { f.magic = 0x4D43; })},
        {"offset inside the file header", with([](BmpFields &f) { f.offBits = 10; })},
        {"offset zero", with([](BmpFields &f) { f.offBits = 0; })},
        {"info block shorter than its header", with([](BmpFields &f) { f.offBits = 53; })},
        {"offset past the end", with([](BmpFields &f) { f.offBits = 0xFFFFFFF0u; })},
        {"cut inside the info header", Bytes(whole.begin(), whole.begin() + 30)},
        {"cut inside the pixels", Bytes(whole.begin(), whole.begin() + 54 + 1199)},
        {"negative width", with([](BmpFields &f) { f.width = -20; })},
        {"height of INT_MIN", with([](BmpFields &f) { f.height = INT_MIN; })},
        {"65535 x 65535 claimed", with([](BmpFields &f) { f.width = f.height = 65535; })},
        {"huge biSizeImage", with([](BmpFields &f) { f.sizeImage = 0xFFFFFFFFu; })},
    };
    for (const Case &c : cases) {
        writeFile("bad.bmp", c.bytes);
        // A plain pointer that is never freed, so an info block left over from a refused load
        // shows up as a leak.
        BITMAPINFO *info = nullptr;
        EXPECT_EQ(LoadDIBitmap("bad.bmp", &info), nullptr) << c.name;
    }
    BITMAPINFO *info = nullptr;
    EXPECT_EQ(LoadDIBitmap("missing.bmp", &info), nullptr);
}

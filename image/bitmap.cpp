/*
 * Loads and saves BMP files without interpreting the pixels. LoadDIBitmap and SaveDIBitmap open
 * and close the file, while readBlocks and writeBlocks move the data between. Both directions size
 * the pixels with bitmapPixelBytes, but the info block's size comes from the file's pixel offset
 * on reading and from bitmapInfoBytes on writing. The file header is coded byte by byte as
 * little-endian, whereas the info block is copied raw, so its fields are taken in the host's byte
 * order.
 */
#include "bitmap.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const long FILE_HEADER_SIZE = 14;
static const long INFO_HEADER_SIZE = 40;

static uint16_t readLe16(const unsigned char *p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}

static uint32_t readLe32(const unsigned char *p)
{
    // Each byte is widened before shifting, because a top byte of 128 or more shifted by 24 would
    // not fit a signed int.
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static void writeLe16(unsigned char *p, uint16_t v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

static void writeLe32(unsigned char *p, uint32_t v)
{
    for (int b = 0; b < 4; b++)
        p[b] = (unsigned char)((v >> (8 * b)) & 0xFF);
}

long long bitmapPixelBytes(const BITMAPINFOHEADER *h)
{
    long long size;
    if (h->biSizeImage != 0) {
        size = h->biSizeImage;
    } else {
        // Bits round up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2. The 64-bit
        // product cannot overflow.
        long long rowBytes = ((long long)h->biWidth * h->biBitCount + 7) / 8;
        // Widened before negation, since the lowest 32-bit height has no positive counterpart in
        // 32 bits.
        long long rows = h->biHeight < 0 ? -(long long)h->biHeight : h->biHeight;
        // Dividing the limit tests the product before it is formed; a zero rowBytes skips the
        // division.
        if (rowBytes < 0 || (rowBytes > 0 && rows > INT_MAX / rowBytes))
            return -1;
        size = rowBytes * rows;
    }
    if (size < 0 || size > INT_MAX)
        return -1;
    return size;
}

// Puts the file position back where it was, so the caller's next read carries on from there; -1
// when any seek or tell fails.
static long remainingBytes(FILE *fp)
{
    long here = ftell(fp);
    if (here < 0 || fseek(fp, 0, SEEK_END) != 0)
        return -1;
    long end = ftell(fp);
    if (end < 0 || fseek(fp, here, SEEK_SET) != 0)
        return -1;
    return end - here;
}

// Reads the info block and the pixel block that follows it. Sizes are
// checked against the bytes the file really holds before anything is
// allocated, so a short file never asks for a large block.
static unsigned char *readBlocks(FILE *fp, BITMAPINFO **info)
{
    unsigned char header[FILE_HEADER_SIZE];
    if (fread(header, 1, sizeof header, fp) != sizeof header)
        return nullptr;
    if (readLe16(header) != 0x4D42)
        return nullptr;
    // A pixel offset of 54 gives 54 - 14 = 40, a bare info header. Signed arithmetic turns an
    // offset below 14 negative, which the lower bound then rejects.
    long long infosize = (long long)readLe32(header + 10) - FILE_HEADER_SIZE;
    long available = remainingBytes(fp);
    // Too small to hold the info header: its fields could not be read safely.
    if (infosize < INFO_HEADER_SIZE || available < 0 || infosize > available)
        return nullptr;

    BITMAPINFO *block = (BITMAPINFO *)malloc((size_t)infosize);
    if (!block)
        return nullptr;
    if (fread(block, 1, (size_t)infosize, fp) != (size_t)infosize) {
        free(block);
        return nullptr;
    }
    long long bitsize = bitmapPixelBytes(&block->bmiHeader);
    // available was measured before the info block was read, so that block's size comes off first.
    if (bitsize < 0 || bitsize > available - infosize) {
        free(block);
        return nullptr;
    }
    // One spare byte keeps an empty image distinct from a failure.
    unsigned char *bits = (unsigned char *)malloc((size_t)bitsize + 1);
    if (!bits) {
        free(block);
        return nullptr;
    }
    if (fread(bits, 1, (size_t)bitsize, fp) != (size_t)bitsize) {
        free(bits);
        free(block);
        return nullptr;
    }
    *info = block;
    // info is stored only after both reads succeed; on failure the caller's pointer is untouched.
    return bits;
}

unsigned char *LoadDIBitmap(const char *filename, BITMAPINFO **info)
{
    FILE *fp = fopen(filename, "rb");
    if (!fp)
        return nullptr;
    unsigned char *bits = readBlocks(fp, info);
    fclose(fp);
    return bits;
}

long long bitmapInfoBytes(const BITMAPINFOHEADER *h)
{
    // Four bytes per colour; with no count given, the depth sets it: 8 bits give 4 << 8 = 1024
    // bytes.
    long long palette = h->biClrUsed != 0 ? 4LL * h->biClrUsed
                        : h->biBitCount <= 24 ? 4LL << h->biBitCount : -1;
    switch (h->biCompression) {
    case 3:
        // The 12 bytes are three 32-bit colour masks.
        return INFO_HEADER_SIZE + 12 + (h->biClrUsed != 0 ? 4LL * h->biClrUsed : 0);
    case 0:
        if (h->biClrUsed == 0 && h->biBitCount > 8)
            return INFO_HEADER_SIZE;
        return palette < 0 ? -1 : INFO_HEADER_SIZE + palette;
    case 1:
    case 2:
        return palette < 0 ? -1 : INFO_HEADER_SIZE + palette;
    default:
        return INFO_HEADER_SIZE;
    }
}

static int writeBlocks(FILE *fp, BITMAPINFO *info, unsigned char *bits)
{
    long long bitsize = bitmapPixelBytes(&info->bmiHeader);
    long long infosize = bitmapInfoBytes(&info->bmiHeader);
    // Checked before anything is written, so the 32-bit casts below lose nothing.
    if (bitsize < 0 || infosize < 0 || FILE_HEADER_SIZE + infosize + bitsize > UINT32_MAX)
        return -1;

    unsigned char header[FILE_HEADER_SIZE];
    writeLe16(header, 0x4D42);
    writeLe32(header + 2, (uint32_t)(FILE_HEADER_SIZE + infosize + bitsize));
    writeLe16(header + 6, 0);
    writeLe16(header + 8, 0);
    writeLe32(header + 10, (uint32_t)(FILE_HEADER_SIZE + infosize));
    if (fwrite(header, 1, sizeof header, fp) != sizeof header)
        return -1;
    if (fwrite(info, 1, (size_t)infosize, fp) != (size_t)infosize)
        return -1;
    if (fwrite(bits, 1, (size_t)bitsize, fp) != (size_t)bitsize)
        return -1;
    return 0;
}

int SaveDIBitmap(const char *filename, BITMAPINFO *info, unsigned char *bits)
{
    FILE *fp = fopen(filename, "wb");
    if (!fp)
        return -1;
    int result = writeBlocks(fp, info, bits);
    // Buffered data may reach the disk only here, so a failed close counts as a failed save.
    if (fclose(fp) != 0)
        result = -1;
    return result;
}

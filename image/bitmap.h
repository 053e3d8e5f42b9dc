// Windows device-independent bitmap files, read and written as two raw
// blocks: the info block (info header plus whatever the file stores before
// the pixels) and the pixel block, exactly as stored.
#ifndef TREMORANT_BITMAP_H
#define TREMORANT_BITMAP_H

#include <cstdint>

#ifdef _WIN32
// Windows declares these four records itself, with the same names, fields
// and layout, and its GL header brings that declaration into every file
// that draws; its own serves here.
#include <windows.h>
#else
// The 14-byte file header, in the file's field order with no fill.
struct __attribute__((packed)) BITMAPFILEHEADER {
    uint16_t bfType;       // "BM"
    uint32_t bfSize;       // size of the whole file
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;    // offset of the first pixel byte
};

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;      // negative for top-down images
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;  // 0: computed from width, height and depth
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

// The info header followed by the colour table, one contiguous block.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
#endif

static_assert(sizeof(BITMAPFILEHEADER) == 14, "file header must be 14 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "info header must be 40 bytes");

// Reads a BMP file. On success returns the pixel block and stores the info
// block through info; both are malloc'd blocks owned by the caller. Returns
// null on any failure, leaving nothing allocated.
unsigned char *LoadDIBitmap(const char *filename, BITMAPINFO **info);

// Bytes of the pixel block that the reader returns and the writer writes for
// this header: biSizeImage when set, otherwise the packed size
// ((width * bits + 7) / 8) * |height|, rows not rounded to four bytes.
// Returns -1 when that size is negative or does not fit 32 bits.
long long bitmapPixelBytes(const BITMAPINFOHEADER *header);

// Bytes of the info block that the writer writes for this header: the
// 40-byte header, then the bit-field masks and colour table that the
// compression and depth call for. Returns -1 when that size is absurd.
long long bitmapInfoBytes(const BITMAPINFOHEADER *header);

// Writes info and bits as a BMP file. Returns 0 on success, -1 on failure.
int SaveDIBitmap(const char *filename, BITMAPINFO *info, unsigned char *bits);

#endif

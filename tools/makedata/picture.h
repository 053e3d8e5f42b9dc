// Pictures in memory and the two file forms the game reads them in:
// 24-bit BMP (world textures and stage maps) and TGA (model textures);
// and PNG with transparency for the desktop's icons.
#ifndef MAKEDATA_PICTURE_H
#define MAKEDATA_PICTURE_H

#include <string>
#include <vector>

struct Colour {
    float r, g, b;
};

Colour rgb(float r, float g, float b);
Colour mixc(Colour a, Colour b, float t);
Colour scalec(Colour c, float s);

// Row 0 is the bottom row, the first one in both file forms, which the
// game's loaders hand to OpenGL as texture coordinate t = 0.
struct Picture {
    int width = 0, height = 0;
    std::vector<Colour> pixels;

    Picture(int w, int h) : width(w), height(h), pixels((size_t)w * h, Colour{0, 0, 0}) {}
    Colour &at(int x, int y) { return pixels[(size_t)y * width + x]; }
    const Colour &at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// One colour channel in [0, 1] as a byte, rounded.
unsigned char toByte(float v);

// Uncompressed 24-bit BMP, bottom-up rows. Widths must make rows of a whole
// number of 4-byte words (no fill bytes), as every power of two from 4 does.
bool writeBmp(const std::string &path, const Picture &picture, std::string &error);

// 24-bit true-colour TGA with a bare header (no image ID, no colour map,
// origin 0, 0, bottom-left rows), uncompressed (type 2) or run-length
// coded (type 10, packets never cross a row).
bool writeTga(const std::string &path, const Picture &picture, bool runLength, std::string &error);

// The TGA bytes themselves, for writeTga and its tests.
std::vector<unsigned char> encodeTga(const Picture &picture, bool runLength);

// 8-bit RGBA PNG, one alpha in [0, 1] per pixel in the picture's order.
// The image data are stored uncompressed, so the same picture always gives
// the same bytes.
bool writePng(const std::string &path, const Picture &picture, const std::vector<float> &alpha, std::string &error);
std::vector<unsigned char> encodePng(const Picture &picture, const std::vector<float> &alpha);

// Writes the bytes as the whole file, for these and the tool's other file forms.
bool writeBytes(const std::string &path, const std::vector<unsigned char> &bytes, std::string &error);

#endif

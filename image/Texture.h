// Truevision TGA images, true colour, uncompressed (type 2) or run-length
// coded (type 10), decoded for the model library's textures. Rows stay in
// the file's order. Failures are shown in message boxes (platform.h).
#ifndef TREMORANT_TEXTURE_H
#define TREMORANT_TEXTURE_H

#include <cstdio>

// A decoded image.
struct Texture {
    unsigned char *imageData; // red, green, blue (, alpha) per pixel; null when none
    unsigned int bpp;         // 24 or 32
    unsigned int width;
    unsigned int height;
    unsigned int type;        // GL_RGB for 24 bits, GL_RGBA for 32
};

// The 12 bytes a file starts with.
struct TGAHeader {
    unsigned char Header[12];
};

// The 6 bytes after them (width, height, bits per pixel, descriptor) and
// what follows from them.
struct TGA {
    unsigned char header[6];
    unsigned int bytesPerPixel;
    unsigned int imageSize;
    unsigned int Height;
    unsigned int Width;
    unsigned int Bpp;
};

// The only two headers accepted: uncompressed and run-length true colour.
extern const unsigned char uTGAcompare[12];
extern const unsigned char cTGAcompare[12];

// The decoding state of the one load in progress.
extern TGAHeader tgaheader;
extern TGA tga;

// Decodes the file into texture. True when the header named one of the two
// accepted kinds (whatever the decoder then made of it), false otherwise.
bool LoadTGA(Texture *texture, const char *filename);

// Decode the rest of file after its 12 header bytes; true on success. Both
// close the file; on failure texture->imageData is null.
bool LoadUncompressedTGA(Texture *texture, const char *filename, FILE *file);
bool LoadCompressedTGA(Texture *texture, const char *filename, FILE *file);

#endif

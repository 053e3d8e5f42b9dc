#include "Texture.h"

#include "platform.h"

#include <GL/gl.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

const unsigned char uTGAcompare[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const unsigned char cTGAcompare[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TGAHeader tgaheader;
TGA tga;

// Bytes between the file position and the end of a regular file; 0 when
// that cannot be told, so that nothing is allocated on a guess.
static uint64_t bytesLeft(FILE *file)
{
    long position = ftell(file);
    long long size = platformFileSize(file);
    if (position < 0 || size < position)
        return 0;
    return (uint64_t)(size - position);
}

// Reads the 6 size bytes into tga and texture; false when they are missing.
static bool readImageSpec(Texture *texture, FILE *file)
{
    if (fread(tga.header, sizeof tga.header, 1, file) != 1)
        return false;
    texture->width = tga.header[1] * 256u + tga.header[0];
    texture->height = tga.header[3] * 256u + tga.header[2];
    texture->bpp = tga.header[4];
    tga.Width = texture->width;
    tga.Height = texture->height;
    tga.Bpp = texture->bpp;
    return true;
}

static bool validImageSpec(const Texture *texture)
{
    return texture->width != 0 && texture->height != 0 && (texture->bpp == 24 || texture->bpp == 32);
}

// Sets type, bytesPerPixel and imageSize; returns the size in bytes, which
// may not fit imageSize.
static uint64_t setPixelFormat(Texture *texture)
{
    texture->type = texture->bpp == 24 ? GL_RGB : GL_RGBA;
    tga.bytesPerPixel = texture->bpp / 8;
    uint64_t size = (uint64_t)tga.bytesPerPixel * texture->width * texture->height;
    tga.imageSize = (unsigned int)size;
    return size;
}

// A failure after the pixel block may exist: box, close, release.
static bool fail(Texture *texture, FILE *file, const char *text, const char *title)
{
    if (text)
        platformMessageBox(text, title);
    fclose(file);
    free(texture->imageData);
    texture->imageData = nullptr;
    return false;
}

bool LoadUncompressedTGA(Texture *texture, const char *filename, FILE *file)
{
    if (!readImageSpec(texture, file))
        return fail(texture, file, "Could not read info header", "ERROR");
    if (!validImageSpec(texture))
        return fail(texture, file, "Invalid texture information", filename);
    uint64_t size = setPixelFormat(texture);
    if (size > UINT32_MAX)
        return fail(texture, file, "Could not allocate memory for image", filename);
    // A file too short for the pixels would fail the read below: fail
    // before allocating what its header claims.
    if (size > bytesLeft(file))
        return fail(texture, file, "Could not read image data", "ERROR");
    texture->imageData = (unsigned char *)malloc(size);
    if (!texture->imageData)
        return fail(texture, file, "Could not allocate memory for image", filename);
    if (fread(texture->imageData, 1, size, file) != size)
        return fail(texture, file, "Could not read image data", "ERROR");
    for (uint64_t i = 0; i < size; i += tga.bytesPerPixel) {
        unsigned char blue = texture->imageData[i];
        texture->imageData[i] = texture->imageData[i + 2];
        texture->imageData[i + 2] = blue;
    }
    fclose(file);
    return true;
}

// What is left of the file, as far as it goes.
static std::vector<unsigned char> readRest(FILE *file)
{
    std::vector<unsigned char> rest(bytesLeft(file));
    rest.resize(rest.empty() ? 0 : fread(rest.data(), 1, rest.size(), file));
    // What the size did not tell (a pipe) comes in pieces.
    unsigned char piece[4096];
    size_t n;
    while ((n = fread(piece, 1, sizeof piece, file)) > 0)
        rest.insert(rest.end(), piece, piece + n);
    return rest;
}

bool LoadCompressedTGA(Texture *texture, const char *filename, FILE *file)
{
    if (!readImageSpec(texture, file) || !validImageSpec(texture))
        return fail(texture, file, nullptr, nullptr);
    uint64_t size = setPixelFormat(texture);
    if (size > UINT32_MAX)
        return fail(texture, file, "Could not allocate memory for image", filename);
    // The packets are read from memory, every read bounded by what the
    // file holds.
    std::vector<unsigned char> packets = readRest(file);
    const unsigned char *in = packets.data(), *end = in + packets.size();
    const unsigned bytes = tga.bytesPerPixel;
    uint64_t pixelcount = (uint64_t)texture->width * texture->height;
    // Every packet holds at most 128 pixels and takes a header byte and at
    // least one pixel value. A file shorter than that cannot hold the image:
    // it is decoded all the same, to fail where its data ends, but into no
    // pixel block, so a few bytes never allocate what the header claims.
    uint64_t leastBytes = (pixelcount + 127) / 128 * (1 + bytes);
    if (leastBytes <= packets.size()) {
        texture->imageData = (unsigned char *)malloc(size);
        if (!texture->imageData)
            return fail(texture, file, "Could not allocate memory for image", filename);
    }
    unsigned char *out = texture->imageData;
    uint64_t currentpixel = 0;
    while (currentpixel < pixelcount) {
        if (in == end)
            return fail(texture, file, "Could not read RLE header", filename);
        unsigned char chunkheader = *in++;
        bool run = chunkheader >= 128;
        unsigned count = run ? chunkheader - 127u : chunkheader + 1u;
        const unsigned char *value = in;
        if (run) {
            if ((size_t)(end - in) < bytes)
                return fail(texture, file, "Could not read from file", filename);
            in += bytes;
        }
        for (unsigned n = 0; n < count; n++) {
            if (!run) {
                if ((size_t)(end - in) < bytes)
                    return fail(texture, file, "Could not read image data", filename);
                value = in;
                in += bytes;
            }
            if (currentpixel == pixelcount)
                return fail(texture, file, "Too many pixels read", filename);
            if (out) {
                out[0] = value[2];
                out[1] = value[1];
                out[2] = value[0];
                if (bytes == 4)
                    out[3] = value[3];
                out += bytes;
            }
            currentpixel++;
        }
    }
    fclose(file);
    return texture->imageData != nullptr;
}

bool LoadTGA(Texture *texture, const char *filename)
{
    FILE *file = fopen(filename, "rb");
    if (!file) {
        platformMessageBox("Could not open texture file", filename);
        return false;
    }
    if (fread(&tgaheader, sizeof tgaheader, 1, file) != 1) {
        platformMessageBox("Could not read file header", filename);
        fclose(file);
        return false;
    }
    if (memcmp(uTGAcompare, &tgaheader, sizeof tgaheader) == 0) {
        LoadUncompressedTGA(texture, filename, file);
        return true;
    }
    if (memcmp(cTGAcompare, &tgaheader, sizeof tgaheader) == 0) {
        LoadCompressedTGA(texture, filename, file);
        return true;
    }
    platformMessageBox("TGA file be type 2 or type 10 ", filename);
    fclose(file);
    return false;
}

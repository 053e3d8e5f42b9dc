#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Texture.h"
#include "entries.h"
#include "glmimg.h"

void fuzzTGA(const uint8_t *data, size_t size)
{
    writeFuzzFile("input.tga", data, size);
    Texture texture;
    memset(&texture, 0, sizeof texture);
    // LoadTGA reports true whenever the header names a known type, whatever
    // its decoder made of the rest: the pixel block tells.
    if (LoadTGA(&texture, "input.tga") && texture.imageData) {
        // Every pixel the decoder reports must be there to read.
        size_t bytes = (size_t)texture.width * texture.height * (texture.bpp / 8);
        volatile unsigned sum = 0;
        for (size_t b = 0; b < bytes; b++)
            sum = sum + texture.imageData[b];
    }
    free(texture.imageData);
}

void fuzzPPM(const uint8_t *data, size_t size)
{
    writeFuzzFile("input.ppm", data, size);
    int width = 0, height = 0;
    GLubyte *pixels = glmReadPPM("input.ppm", &width, &height);
    if (pixels) {
        volatile unsigned sum = 0;
        for (size_t b = 0; b < (size_t)width * height * 3; b++)
            sum = sum + pixels[b];
    }
    free(pixels);
}

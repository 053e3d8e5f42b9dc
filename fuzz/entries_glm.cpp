#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Texture.h"
#include "entries.h"
#include "glm.h"
#include "glm_context.h"
#include "glmimg.h"

// Parts of a model input, in the order the files are written.
static const char *const MODEL_FILES[] = {"model.obj", "lib.mtl", "tex.tga"};
static const char SEPARATOR[] = "\n#@@#\n";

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

// Where the library would end the process, the fuzz run goes on with the
// next input: the reader then frees what it allocated and returns null.
static void throwInsteadOfExit(FILE *, const char *message)
{
    throw std::runtime_error(message);
}

// The input holds the OBJ file, then the MTL library and the texture image,
// the parts parted by a separator line; seeds name "lib.mtl" and "tex.tga".
void fuzzOBJ(const uint8_t *data, size_t size)
{
    // The model reader makes textures, so it needs a current GL context.
    makeGlmContextCurrent();
    glmSetFatalHandler(throwInsteadOfExit);
    const uint8_t *part = data;
    const uint8_t *end = data + size;
    for (const char *file : MODEL_FILES) {
        const uint8_t *next = (const uint8_t *)memmem(part, (size_t)(end - part), SEPARATOR, sizeof SEPARATOR - 1);
        const uint8_t *stop = next ? next : end;
        writeFuzzFile(file, part, (size_t)(stop - part));
        part = next ? next + sizeof SEPARATOR - 1 : end;
    }
    GLMmodel *model = nullptr;
    try {
        model = glmReadOBJ(MODEL_FILES[0]);
    } catch (const std::runtime_error &) {
        model = nullptr;
    }
    if (!model)
        return;
    glmFacetNormals(model);
    glmVertexNormals(model, 90.0f);
    glmUnitize(model);
    glmLinearTexture(model);
    glmWeld(model, 0.001f);
    glmDelete(model);
}

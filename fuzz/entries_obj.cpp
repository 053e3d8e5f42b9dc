#include <cstring>
#include <stdexcept>

#include "entries.h"
#include "glm.h"
#include "model_gl.h"

// Parts of a model input, in the order the files are written.
static const char *const MODEL_FILES[] = {"model.obj", "lib.mtl", "tex.tga"};
static const char SEPARATOR[] = "\n#@@#\n";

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
    modelGLBegin();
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
    if (model) {
        glmFacetNormals(model);
        glmVertexNormals(model, 90.0f);
        glmUnitize(model);
        glmLinearTexture(model);
        glmWeld(model, 0.001f);
        glmDelete(model);
    }
    modelGLEnd();
}

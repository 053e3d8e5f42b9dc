// Texture images of the model library: TGA files become OpenGL textures;
// raw PPM files are read into memory.
#include "glmimg.h"

#include "Texture.h"
#include "glm_gl.h"
#include "platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static int pixelSize(GLenum type)
{
    switch (type) {
    case GL_LUMINANCE:
        return 1;
    case GL_RGB:
        return 3;
    case GL_RGBA:
        return 4;
    }
    printf("glmLoadTexture(): unknown type 0x%x\n", type);
    return 0;
}

static void setFilters(GLboolean filtering, GLboolean mipmaps)
{
    GLint minFilter, magFilter;
    if (filtering) {
        minFilter = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        magFilter = GL_LINEAR;
    } else {
        minFilter = mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        magFilter = GL_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

GLuint glmLoadTexture(const char *filename, GLboolean, GLboolean repeat, GLboolean filtering,
                      GLboolean mipmaps, GLfloat *texcoordwidth, GLfloat *texcoordheight)
{
    while (*filename == ' ')
        filename++;
    Texture texture = {nullptr, 0, 0, 0, 0};
    LoadTGA(&texture, filename);
    if (!texture.imageData) {
        char text[80];
        snprintf(text, sizeof text, "Nu am putut incarca o textura %s!", filename);
        platformMessageBox(text, "ERROR");
        // No texture is made for an image that did not load: the drawing
        // code binds 0, GL's default texture, and glmDelete has nothing
        // to delete. The decoder's type is reported as for a loaded one.
        pixelSize(texture.type);
        *texcoordwidth = (GLfloat)texture.width;
        *texcoordheight = (GLfloat)texture.height;
        return 0;
    }

    int bytes = pixelSize(texture.type);
    glPixelStorei(GL_UNPACK_ALIGNMENT, (bytes * texture.width) % 4 == 0 ? 4 : 1);
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    setFilters(filtering, mipmaps);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mipmaps)
        gluBuild2DMipmaps(GL_TEXTURE_2D, texture.type, texture.width, texture.height, texture.type,
                          GL_UNSIGNED_BYTE, texture.imageData);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, texture.type, texture.width, texture.height, 0, texture.type,
                     GL_UNSIGNED_BYTE, texture.imageData);
    free(texture.imageData);
    *texcoordwidth = (GLfloat)texture.width;
    *texcoordheight = (GLfloat)texture.height;
    return name;
}

// ---- PPM --------------------------------------------------------------------

// Reads width, height and maximum value from the header lines after "P6";
// false when the file ends first.
static bool readPPMHeader(FILE *file, int *width, int *height)
{
    char line[70];
    int maxval, found = 0;
    while (found < 3) {
        if (!fgets(line, sizeof line, file))
            return false;
        if (line[0] == '#')
            continue;
        int converted = 0;
        if (found == 0)
            converted = sscanf(line, "%d %d %d", width, height, &maxval);
        else if (found == 1)
            converted = sscanf(line, "%d %d", height, &maxval);
        else
            converted = sscanf(line, "%d", &maxval);
        if (converted > 0)
            found += converted;
    }
    return true;
}

GLubyte *glmReadPPM(const char *filename, int *width, int *height)
{
    FILE *file = fopen(filename, "rb");
    if (!file) {
        perror(filename);
        return nullptr;
    }
    char line[70];
    if (!fgets(line, sizeof line, file) || strncmp(line, "P6", 2) != 0) {
        fprintf(stderr, "%s: Not a raw PPM file\n", filename);
        fclose(file);
        return nullptr;
    }
    int w = 0, h = 0;
    long position;
    long long fileBytes;
    // The header must end before the file does, and the pixels it promises
    // must all be there: nothing is allocated for pixels the file lacks.
    if (!readPPMHeader(file, &w, &h) || w <= 0 || h <= 0 || (position = ftell(file)) < 0 ||
        (fileBytes = platformFileSize(file)) < position ||
        (uint64_t)w * (uint64_t)h * 3 > (uint64_t)(fileBytes - position)) {
        fclose(file);
        return nullptr;
    }
    size_t size = (size_t)w * (size_t)h * 3;
    GLubyte *pixels = (GLubyte *)malloc(size);
    size_t read = fread(pixels, 1, size, file);
    fclose(file);
    if (read != size) {
        free(pixels);
        return nullptr;
    }
    *width = w;
    *height = h;
    return pixels;
}

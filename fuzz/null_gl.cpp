#include "null_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdint>
#include <map>
#include <set>

namespace {

enum { MAX_LEVELS = 15 }; // 16384 down to 1

struct Level {
    GLsizei width = 0, height = 0;
    GLint internalFormat = 1;
};

// A texture object with GL's initial values.
struct TextureObject {
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
    GLint magFilter = GL_LINEAR;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
    Level levels[MAX_LEVELS];
};

struct Context {
    GLuint nextName = 1; // names are never handed out twice
    std::set<GLuint> reserved;
    std::map<GLuint, TextureObject> objects; // name 0 is the default texture
    GLuint bound = 0;
    GLint unpackAlignment = 4;
    GLint packAlignment = 4;
    GLenum error = GL_NO_ERROR;
    unsigned long long bytesRead = 0;
};

Context &context()
{
    static Context c;
    return c;
}

// GL keeps the first error until glGetError takes it.
void raise(GLenum error)
{
    if (context().error == GL_NO_ERROR)
        context().error = error;
}

TextureObject &boundTexture()
{
    return context().objects[context().bound];
}

bool isMinFilter(GLint value)
{
    switch (value) {
    case GL_NEAREST:
    case GL_LINEAR:
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR:
    case GL_LINEAR_MIPMAP_LINEAR:
        return true;
    }
    return false;
}

bool isWrap(GLint value)
{
    return value == GL_CLAMP || value == GL_REPEAT || value == GL_CLAMP_TO_EDGE || value == GL_CLAMP_TO_BORDER ||
           value == GL_MIRRORED_REPEAT;
}

// Components per pixel of a client format; 0 for one not known here.
int components(GLenum format)
{
    switch (format) {
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE:
        return 1;
    case GL_LUMINANCE_ALPHA:
        return 2;
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    }
    return 0;
}

// Bytes per component of a client type; 0 for one not known here (the
// packed types too: the library sends none).
int typeBytes(GLenum type)
{
    switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
        return 1;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
        return 2;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
        return 4;
    }
    return 0;
}

bool isInternalFormat(GLint format)
{
    if (format >= 1 && format <= 4)
        return true;
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
    case GL_INTENSITY:
    case GL_RGB:
    case GL_RGBA:
    case GL_RGB8:
    case GL_RGBA8:
        return true;
    }
    return false;
}

// Reads every byte of an image as the unpack state lays it out: rows
// start on the alignment, the padding after a row's last pixel is not
// part of the image. A block shorter than the size given is a read past
// its end, which the sanitizers report where the real driver would read
// unseen.
void readPixels(const void *pixels, GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    if (!pixels || width == 0 || height == 0)
        return;
    const uint8_t *bytes = (const uint8_t *)pixels;
    size_t row = (size_t)width * components(format) * typeBytes(type);
    size_t alignment = (size_t)context().unpackAlignment;
    size_t stride = (row + alignment - 1) / alignment * alignment;
    unsigned long long sum = 0;
    for (GLsizei y = 0; y < height; y++) {
        const uint8_t *start = bytes + (size_t)y * stride;
        for (size_t b = 0; b < row; b++)
            sum += start[b];
    }
    context().bytesRead += (unsigned long long)height * row;
    // Kept so that the reads stay in the program.
    static volatile unsigned long long sink;
    sink = sink + sum;
}

} // namespace

size_t nullGLTexturesInUse()
{
    return context().reserved.size();
}

unsigned long long nullGLBytesRead()
{
    return context().bytesRead;
}

extern "C" {

GLenum glGetError(void)
{
    GLenum error = context().error;
    context().error = GL_NO_ERROR;
    return error;
}

void glGenTextures(GLsizei n, GLuint *textures)
{
    if (n < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    for (GLsizei i = 0; i < n; i++) {
        textures[i] = context().nextName++;
        context().reserved.insert(textures[i]);
    }
}

void glDeleteTextures(GLsizei n, const GLuint *textures)
{
    if (n < 0) {
        raise(GL_INVALID_VALUE);
        return;
    }
    // Zero and names never handed out are ignored, as GL ignores them; a
    // bound texture leaves the default one bound.
    for (GLsizei i = 0; i < n; i++) {
        GLuint name = textures[i];
        if (name == 0)
            continue;
        context().reserved.erase(name);
        context().objects.erase(name);
        if (context().bound == name)
            context().bound = 0;
    }
}

GLboolean glIsTexture(GLuint texture)
{
    return texture != 0 && context().objects.count(texture) ? GL_TRUE : GL_FALSE;
}

// Only 2D textures are kept: another target is refused rather than mixed
// with them.
void glBindTexture(GLenum target, GLuint texture)
{
    if (target != GL_TEXTURE_2D) {
        raise(GL_INVALID_ENUM);
        return;
    }
    // A name bound for the first time becomes a texture object, whether
    // glGenTextures gave it or not (compatibility GL allows both).
    if (texture != 0 && !context().objects.count(texture)) {
        context().objects[texture] = TextureObject();
        context().reserved.insert(texture);
    }
    context().bound = texture;
}

void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    if (target != GL_TEXTURE_2D) {
        raise(GL_INVALID_ENUM);
        return;
    }
    TextureObject &texture = boundTexture();
    switch (pname) {
    case GL_TEXTURE_MIN_FILTER:
        if (!isMinFilter(param))
            return raise(GL_INVALID_ENUM);
        texture.minFilter = param;
        return;
    case GL_TEXTURE_MAG_FILTER:
        if (param != GL_NEAREST && param != GL_LINEAR)
            return raise(GL_INVALID_ENUM);
        texture.magFilter = param;
        return;
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
        if (!isWrap(param))
            return raise(GL_INVALID_ENUM);
        (pname == GL_TEXTURE_WRAP_S ? texture.wrapS : texture.wrapT) = param;
        return;
    }
    raise(GL_INVALID_ENUM);
}

void glGetTexParameteriv(GLenum target, GLenum pname, GLint *params)
{
    if (target != GL_TEXTURE_2D)
        return raise(GL_INVALID_ENUM);
    const TextureObject &texture = boundTexture();
    switch (pname) {
    case GL_TEXTURE_MIN_FILTER:
        *params = texture.minFilter;
        return;
    case GL_TEXTURE_MAG_FILTER:
        *params = texture.magFilter;
        return;
    case GL_TEXTURE_WRAP_S:
        *params = texture.wrapS;
        return;
    case GL_TEXTURE_WRAP_T:
        *params = texture.wrapT;
        return;
    }
    raise(GL_INVALID_ENUM);
}

void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint *params)
{
    if (target != GL_TEXTURE_2D)
        return raise(GL_INVALID_ENUM);
    if (level < 0 || level >= MAX_LEVELS)
        return raise(GL_INVALID_VALUE);
    const Level &image = boundTexture().levels[level];
    switch (pname) {
    case GL_TEXTURE_WIDTH:
        *params = image.width;
        return;
    case GL_TEXTURE_HEIGHT:
        *params = image.height;
        return;
    case GL_TEXTURE_INTERNAL_FORMAT:
        *params = image.internalFormat;
        return;
    }
    raise(GL_INVALID_ENUM);
}

// Only the alignments are kept: any other layout is refused rather than
// read wrongly.
void glPixelStorei(GLenum pname, GLint param)
{
    if (pname != GL_UNPACK_ALIGNMENT && pname != GL_PACK_ALIGNMENT)
        return raise(GL_INVALID_ENUM);
    if (param != 1 && param != 2 && param != 4 && param != 8)
        return raise(GL_INVALID_VALUE);
    (pname == GL_UNPACK_ALIGNMENT ? context().unpackAlignment : context().packAlignment) = param;
}

void glGetIntegerv(GLenum pname, GLint *params)
{
    switch (pname) {
    case GL_TEXTURE_BINDING_2D:
        *params = (GLint)context().bound;
        return;
    case GL_UNPACK_ALIGNMENT:
        *params = context().unpackAlignment;
        return;
    case GL_PACK_ALIGNMENT:
        *params = context().packAlignment;
        return;
    case GL_MAX_TEXTURE_SIZE:
        *params = NULL_GL_MAX_TEXTURE_SIZE;
        return;
    }
    raise(GL_INVALID_ENUM);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid *pixels)
{
    if (target != GL_TEXTURE_2D || !components(format) || !typeBytes(type))
        return raise(GL_INVALID_ENUM);
    if (level < 0 || level >= MAX_LEVELS || (border != 0 && border != 1) || !isInternalFormat(internalFormat))
        return raise(GL_INVALID_VALUE);
    GLsizei largest = (NULL_GL_MAX_TEXTURE_SIZE >> level) + 2 * border;
    if (width < 0 || height < 0 || width > largest || height > largest)
        return raise(GL_INVALID_VALUE);
    readPixels(pixels, width, height, format, type);
    boundTexture().levels[level] = {width, height, internalFormat};
}

// GLU checks its arguments and answers with an error code of its own; it
// then scales the image to powers of two and uploads each level. Here the
// image is read once and becomes level 0 at its own size.
GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                        GLenum type, const void *data)
{
    if (width < 1 || height < 1)
        return GLU_INVALID_VALUE;
    if (!components(format) || !typeBytes(type))
        return GLU_INVALID_ENUM;
    if (target != GL_TEXTURE_2D) {
        raise(GL_INVALID_ENUM);
        return 0;
    }
    if (!isInternalFormat(internalFormat)) {
        raise(GL_INVALID_VALUE);
        return 0;
    }
    readPixels(data, width, height, format, type);
    boundTexture().levels[0] = {width, height, internalFormat};
    return 0;
}

} // extern "C"

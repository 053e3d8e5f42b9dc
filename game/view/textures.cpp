/*
 * Loads eight bitmap files into memory as RGBA pixels and uploads one of them whenever the drawing
 * selects it. Each init function must run with an OpenGL context before its set function has
 * anything to show. The set functions write into whichever texture object is bound, so the caller
 * binds one first, as renderWorld does with texture. All images share the one target in type,
 * which the latest successful load decides.
 */
#include "textures.h"

#include <cstdlib>

#include "console.h"
#include "state.h"

BITMAPINFO *waterbmp, *grassbmp, *crackbmp, *holebmp;
BITMAPINFO *lado1bmp, *lado2bmp, *lado3bmp, *lado4bmp;
GLubyte *bits, *bits2, *bits5, *bits6, *bits7, *bits8, *bits9, *bits10;
GLubyte *rgba, *rgba2, *rgba5, *rgba6, *rgba7, *rgba8, *rgba9, *rgba10;
GLubyte *ptr, *ptr2, *ptr5, *ptr6, *ptr7, *ptr8, *ptr9, *ptr10;
GLubyte *rgbaptr, *rgbaptr2, *rgbaptr5, *rgbaptr6, *rgbaptr7, *rgbaptr8, *rgbaptr9, *rgbaptr10;
GLuint texture, texture2, texture5, texture6, texture7, texture8, texture9, texture10;
GLenum type;

// ---- The eight images: one operation over eight sets of globals ----

struct WorldImage {
    const char *file;
    const char *label;
    // From here on the fields are addresses of the globals above, so a const WorldImage still lets
    // the loader change the pointers it describes.
    BITMAPINFO **info;
    GLubyte **bits;
    GLubyte **rgba;
    GLubyte **ptr;
    GLubyte **rgbaptr;
    GLuint *name;
};

static const WorldImage water = {"watertile.bmp", "TEXTURA DA AGUA", &waterbmp, &bits, &rgba, &ptr, &rgbaptr, &texture};
static const WorldImage grass = {"grass.bmp", "TEXTURA DA GRAMA", &grassbmp, &bits2, &rgba2, &ptr2, &rgbaptr2, &texture2};
static const WorldImage crack = {"crack.bmp", "TEXTURA DA RACHADURA", &crackbmp, &bits5, &rgba5, &ptr5, &rgbaptr5, &texture5};
static const WorldImage hole = {"hole.bmp", "TEXTURA DO BURACO", &holebmp, &bits6, &rgba6, &ptr6, &rgbaptr6, &texture6};
static const WorldImage lado1 = {"lado1.bmp", "TEXTURA DO LADO 1", &lado1bmp, &bits7, &rgba7, &ptr7, &rgbaptr7, &texture7};
static const WorldImage lado2 = {"lado2.bmp", "TEXTURA DO LADO 2", &lado2bmp, &bits8, &rgba8, &ptr8, &rgbaptr8, &texture8};
static const WorldImage lado3 = {"lado3.bmp", "TEXTURA DO LADO 3", &lado3bmp, &bits9, &rgba9, &ptr9, &rgbaptr9, &texture9};
static const WorldImage lado4 = {"lado4.bmp", "TEXTURA DO LADO 4", &lado4bmp, &bits10, &rgba10, &ptr10, &rgbaptr10, &texture10};

// ---- Loading ----

// Pixels the conversion may walk, or -1 when the image cannot be used. The
// walk reads width x height pixels of three bytes from the pixel block, so
// anything but a 24-bit bottom-up image whose block holds them all is
// refused, like an unreadable file.
static long long convertiblePixels(const BITMAPINFOHEADER *h)
{
    // A negative height marks a top-down bitmap, whose rows run the other way.
    if (h->biBitCount != 24 || h->biWidth <= 0 || h->biHeight <= 0)
        return -1;
    // Widened before multiplying: 65536 x 65536 would overflow a 32-bit int.
    long long pixels = (long long)h->biWidth * h->biHeight;
    if (pixels * 3 > bitmapPixelBytes(h))
        return -1;
    return pixels;
}

// Nulling the pointers after the free keeps a second call harmless, as free ignores null.
static void forgetImage(const WorldImage &image)
{
    free(*image.info);
    free(*image.bits);
    *image.info = nullptr;
    *image.bits = nullptr;
}

// Blue-green-red to red-green-blue-alpha; alpha is the truncated mean of the three.
static void convertToRgba(const WorldImage &image, long long pixels)
{
    // i is a shared global, not a local; it counts down to 0, while both cursors end just past the
    // last pixel.
    i = (int)pixels;
    *image.rgbaptr = *image.rgba;
    *image.ptr = *image.bits;
    while (i > 0) {
        const GLubyte *from = *image.ptr;
        GLubyte *to = *image.rgbaptr;
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        // The sum is computed as int, so it cannot wrap at 255: 10, 20 and 31 give 61 / 3 = 20.
        // Darker pixels thus become more transparent, and black fully so.
        to[3] = (GLubyte)((from[0] + from[1] + from[2]) / 3);
        i--;
        *image.rgbaptr += 4;
        *image.ptr += 3;
    }
}

static void loadImage(const WorldImage &image)
{
    *image.bits = LoadDIBitmap(image.file, image.info);
    // The header is read only once the pixel block is known to exist.
    long long pixels = *image.bits ? convertiblePixels(&(*image.info)->bmiHeader) : -1;
    GLubyte *converted = pixels < 0 ? nullptr : (GLubyte *)malloc((size_t)pixels * 4);
    // A failed read, a refused format and a failed allocation all end here, before any texture
    // name is generated.
    if (!converted) {
        forgetImage(image);
        consoleWrite("Error loading texture!\n\n");
        return;
    }
    type = (*image.info)->bmiHeader.biHeight == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    glGenTextures(1, image.name);
    glBindTexture(type, *image.name);
    *image.rgba = converted;
    // The source block and its header are kept after the conversion; selectImage reads the size
    // from that header.
    convertToRgba(image, pixels);
    consoleProgress(image.label);
}

void initWaterTexture() { loadImage(water); }
void initGrassTexture() { loadImage(grass); }
void initCrackTexture() { loadImage(crack); }
void initHoleTexture() { loadImage(hole); }
void initLado1Texture() { loadImage(lado1); }
void initLado2Texture() { loadImage(lado2); }
void initLado3Texture() { loadImage(lado3); }
void initLado4Texture() { loadImage(lado4); }

// ---- Selecting ----

// Re-specifies the whole image on every call: the drawing keeps one texture
// object and switches images instead of objects.
static void selectImage(const WorldImage &image)
{
    const BITMAPINFO *info = *image.info;
    const GLubyte *pixels = *image.rgba;
    // An image that never loaded changes nothing, so the bound object keeps whatever was uploaded
    // last.
    if (!pixels)
        return;
    glTexParameteri(type, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // OpenGL's default minifying filter expects mipmaps; with only level 0 given, the texture
    // would be incomplete and not applied.
    glTexParameteri(type, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(type, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(type, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Four bytes a pixel satisfy the default row alignment at any width, and the bottom-up rows
    // match OpenGL's order, lowest row first.
    glTexImage2D(type, 0, 4, info->bmiHeader.biWidth, info->bmiHeader.biHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
}

void setTextureWater() { selectImage(water); }
void setTextureGrass() { selectImage(grass); }
void setTextureCrack() { selectImage(crack); }
void setTextureHole() { selectImage(hole); }
void setTextureLado1() { selectImage(lado1); }
void setTextureLado2() { selectImage(lado2); }
void setTextureLado3() { selectImage(lado3); }
void setTextureLado4() { selectImage(lado4); }

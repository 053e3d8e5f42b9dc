// What the browser's emulation of fixed-function OpenGL lacks, refuses or
// gets wrong, done so that the game's calls keep their desktop meaning:
//   - WebGL has no GL_CLAMP, no numbered internal formats and no GLU
//     mipmap builder; texture environment floats are ignored;
//   - glLightf and glMaterialf are missing; gluLookAt leaves the matrix as
//     it was;
//   - there are no raster positions and no bitmap fonts: the text is drawn
//     as textured quads, one screen pixel a font pixel, whose fragments
//     pass or fail the same tests as glBitmap's;
//   - every primitive costs the emulation the whole fixed-function state
//     again: the many small quads of the sea and the floor are sent as one
//     primitive a surface (see "Primitives in a row").
// The emulation lights every light as a directional one without
// attenuation: see aimPositionalLights for how a positional one is kept.
// glGenerateMipmap is declared among the extensions.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <cmath>
#include <emscripten.h>

#include "font.h"

extern "C" {

static void transform(const GLfloat *m, const double *v, double *p);
static void aimPositionalLights(const double *point);

// ---- Primitives in a row ----

// A primitive's end is held back: when the next begins with the same mode,
// nothing but translations of the modelview matrix having come between,
// both go out as one. The translation made meanwhile is added to the
// vertices instead, and made for real when what waits is sent.
static struct {
    bool ending;       // a glEnd is held back
    GLenum mode;
    GLfloat shift[3];  // translation since the held-back primitive began
    double sum[3];     // of the vertices sent since the real glBegin
    long vertices;
} primitives;

static GLenum matrixMode = GL_MODELVIEW;

static bool joinable(GLenum mode)
{
    return mode == GL_QUADS || mode == GL_TRIANGLES;
}

void webSendPrimitives()
{
    if (!primitives.ending)
        return;
    if (primitives.vertices > 0) {
        const double middle[3] = {primitives.sum[0] / primitives.vertices, primitives.sum[1] / primitives.vertices,
                                  primitives.sum[2] / primitives.vertices};
        aimPositionalLights(middle);
    }
    glEnd();
    primitives.ending = false;
    const GLfloat *shift = primitives.shift;
    if (shift[0] != 0 || shift[1] != 0 || shift[2] != 0)
        glTranslatef(shift[0], shift[1], shift[2]);
    primitives.shift[0] = primitives.shift[1] = primitives.shift[2] = 0;
}

void webBegin(GLenum mode)
{
    if (primitives.ending && primitives.mode == mode && joinable(mode)) {
        primitives.ending = false;
        return;
    }
    webSendPrimitives();
    primitives.mode = mode;
    primitives.sum[0] = primitives.sum[1] = primitives.sum[2] = 0;
    primitives.vertices = 0;
    glBegin(mode);
}

void webEnd()
{
    primitives.ending = true;
}

void webTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (primitives.ending && matrixMode == GL_MODELVIEW) {
        primitives.shift[0] += x;
        primitives.shift[1] += y;
        primitives.shift[2] += z;
        return;
    }
    webSendPrimitives();
    glTranslatef(x, y, z);
}

void webMatrixMode(GLenum mode)
{
    webSendPrimitives();
    matrixMode = mode;
    glMatrixMode(mode);
}

void webVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    x += primitives.shift[0];
    y += primitives.shift[1];
    z += primitives.shift[2];
    primitives.sum[0] += x;
    primitives.sum[1] += y;
    primitives.sum[2] += z;
    primitives.vertices++;
    glVertex3f(x, y, z);
}

void webVertex3fv(const GLfloat *v)
{
    webVertex3f(v[0], v[1], v[2]);
}

// ---- Textures ----

void webTexParameteri(GLenum target, GLenum name, GLint value)
{
    webSendPrimitives();
    if ((name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) && value == GL_CLAMP)
        value = GL_CLAMP_TO_EDGE;
    glTexParameteri(target, name, value);
}

// WebGL wants the internal format to name the pixel format itself.
static GLint namedInternalFormat(GLint internalFormat, GLenum format)
{
    switch (internalFormat) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: return internalFormat ? internalFormat : (GLint)format;
    }
}

// The desktop's world surfaces share one texture object and send their
// image into it again every time they are drawn, which costs a browser far
// more than a desktop. An image sent a second time gets an object of its
// own, kept and bound from then on instead of being sent again. An image
// is known by where its pixels are, its size and formats, and a sample of
// its bytes, so one changed where it lies is sent anew.
struct KeptImage {
    const void *pixels;
    GLsizei width, height;
    GLint internalFormat;
    GLenum format, type;
    unsigned sample;
    int sent;        // times it was sent
    GLuint texture;  // its own object from the second time on, else 0
};

enum { KEPT_IMAGES = 32, SAMPLED_BYTES = 1024 };
static KeptImage keptImages[KEPT_IMAGES];
static int keptCount;

static size_t bytesPerPixel(GLenum format)
{
    switch (format) {
    case GL_RGBA: return 4;
    case GL_RGB: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 1;
    }
}

static unsigned sampleOf(const unsigned char *bytes, size_t size)
{
    unsigned hash = 2166136261u;
    const size_t step = size / SAMPLED_BYTES + 1;
    for (size_t i = 0; i < size; i += step)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

static KeptImage *keptImage(const KeptImage &image)
{
    for (int i = 0; i < keptCount; i++) {
        KeptImage &k = keptImages[i];
        if (k.pixels == image.pixels && k.width == image.width && k.height == image.height &&
            k.internalFormat == image.internalFormat && k.format == image.format && k.type == image.type &&
            k.sample == image.sample)
            return &k;
    }
    if (keptCount == KEPT_IMAGES)
        return nullptr;
    keptImages[keptCount] = image;
    return &keptImages[keptCount++];
}

// A texture object of its own for the image, with the parameters the
// bound one has now.
static GLuint ownObject(GLenum target)
{
    GLint parameters[4];
    const GLenum names[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    for (int i = 0; i < 4; i++)
        glGetTexParameteriv(target, names[i], &parameters[i]);
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(target, texture);
    for (int i = 0; i < 4; i++)
        glTexParameteri(target, names[i], parameters[i]);
    return texture;
}

void webTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                   GLenum format, GLenum type, const void *pixels)
{
    webSendPrimitives();
    internalFormat = namedInternalFormat(internalFormat, format);
    KeptImage *kept = nullptr;
    if (target == GL_TEXTURE_2D && level == 0 && pixels && type == GL_UNSIGNED_BYTE && width > 0 && height > 0) {
        const size_t size = (size_t)width * (size_t)height * bytesPerPixel(format);
        kept = keptImage({pixels, width, height, internalFormat, format, type,
                          sampleOf(static_cast<const unsigned char *>(pixels), size), 0, 0});
    }
    if (kept && kept->texture) {
        glBindTexture(target, kept->texture);
        return;
    }
    if (kept && ++kept->sent == 2)
        kept->texture = ownObject(target);
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void webTexEnvf(GLenum target, GLenum name, GLfloat value)
{
    webSendPrimitives();
    glTexEnvi(target, name, (GLint)value);
}

static bool powerOfTwo(GLsizei n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// WebGL 1 makes mipmaps of power-of-two images only; any other image keeps
// its one level and is sampled without mipmaps, as complete as it can be.
GLint webBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                        GLenum type, const void *pixels)
{
    webSendPrimitives();
    glTexImage2D(target, 0, namedInternalFormat(internalFormat, format), width, height, 0, format, type, pixels);
    if (powerOfTwo(width) && powerOfTwo(height))
        glGenerateMipmap(target);
    else
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return 0;
}

// ---- Lights, materials and the look-at matrix ----

// The emulation lights every light as a directional one, without
// attenuation. A positional light is kept as the desktop lights it, one
// primitive at a time instead of one vertex: before a primitive is sent,
// each positional light is turned to shine from where it stands towards
// the middle of the primitive's vertices, its colours scaled by its
// attenuation at that distance. Across a large primitive the brightness
// then differs from the desktop's by how much nearer or farther, and at
// which other angle, the light is from each part of it.
struct LightState {
    GLfloat diffuse[4], specular[4];
    double eye[4];  // the position in eye coordinates, as GL keeps it
    GLfloat attenuation[3];  // constant, linear, quadratic
};

static LightState lights[8];

static LightState *lightOf(GLenum light)
{
    static bool initialised;
    if (!initialised) {
        for (LightState &l : lights)
            l = LightState{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}, {1, 0, 0}};
        // GL_LIGHT0 starts white.
        for (int c = 0; c < 3; c++)
            lights[0].diffuse[c] = lights[0].specular[c] = 1;
        initialised = true;
    }
    return light >= GL_LIGHT0 && light < GL_LIGHT0 + 8 ? &lights[light - GL_LIGHT0] : nullptr;
}

static void sendColours(GLenum light, const LightState &l, double scale)
{
    GLfloat diffuse[4], specular[4];
    for (int c = 0; c < 4; c++) {
        diffuse[c] = c < 3 ? (GLfloat)(l.diffuse[c] * scale) : l.diffuse[c];
        specular[c] = c < 3 ? (GLfloat)(l.specular[c] * scale) : l.specular[c];
    }
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
}

// d = the inverse of the modelview's linear part applied to e: the
// direction that the modelview turns into e.
static bool directionIntoEye(const GLfloat *m, const double *e, GLfloat *d)
{
    const double a = m[0], b = m[4], c = m[8], p = m[1], q = m[5], r = m[9], u = m[2], v = m[6], w = m[10];
    const double det = a * (q * w - r * v) - b * (p * w - r * u) + c * (p * v - q * u);
    if (std::fabs(det) < 1e-30)
        return false;
    const double inverse[9] = {(q * w - r * v) / det, (c * v - b * w) / det, (b * r - c * q) / det,
                               (r * u - p * w) / det, (a * w - c * u) / det, (c * p - a * r) / det,
                               (p * v - q * u) / det, (b * u - a * v) / det, (a * q - b * p) / det};
    for (int row = 0; row < 3; row++)
        d[row] = (GLfloat)(inverse[3 * row] * e[0] + inverse[3 * row + 1] * e[1] + inverse[3 * row + 2] * e[2]);
    d[3] = 0;
    return true;
}

// Turns every positional light towards the point given in the current
// modelview's coordinates.
static void aimPositionalLights(const double *point)
{
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    double eye[4];
    const double object[4] = {point[0], point[1], point[2], 1};
    transform(m, object, eye);
    for (int i = 0; i < 8; i++) {
        const LightState &l = lights[i];
        if (l.eye[3] == 0)
            continue;
        double towardLight[3], distance = 0;
        for (int c = 0; c < 3; c++) {
            towardLight[c] = l.eye[c] / l.eye[3] - eye[c];
            distance += towardLight[c] * towardLight[c];
        }
        distance = std::sqrt(distance);
        GLfloat direction[4];
        if (distance == 0 || !directionIntoEye(m, towardLight, direction))
            continue;
        glLightfv(GL_LIGHT0 + i, GL_POSITION, direction);
        const double denominator =
            l.attenuation[0] + l.attenuation[1] * distance + l.attenuation[2] * distance * distance;
        sendColours(GL_LIGHT0 + i, l, denominator > 0 ? 1 / denominator : 1);
    }
}

void webLightfv(GLenum light, GLenum name, const GLfloat *values)
{
    webSendPrimitives();
    LightState *l = lightOf(light);
    if (l && name == GL_POSITION) {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const double position[4] = {values[0], values[1], values[2], values[3]};
        transform(m, position, l->eye);
    }
    GLfloat *kept = !l ? nullptr : name == GL_DIFFUSE ? l->diffuse : name == GL_SPECULAR ? l->specular : nullptr;
    for (int c = 0; kept && c < 4; c++)
        kept[c] = values[c];
    glLightfv(light, name, values);
}

void webLightf(GLenum light, GLenum name, GLfloat value)
{
    webSendPrimitives();
    LightState *l = lightOf(light);
    const int term = name == GL_CONSTANT_ATTENUATION ? 0
                     : name == GL_LINEAR_ATTENUATION ? 1
                     : name == GL_QUADRATIC_ATTENUATION ? 2
                                                        : -1;
    if (l && term >= 0)
        l->attenuation[term] = value;
}

// The emulation always shades smoothly, which is the only model the game
// asks for; it complains of the call itself.
void webShadeModel(GLenum)
{
}

void webMaterialf(GLenum face, GLenum name, GLfloat value)
{
    webSendPrimitives();
    glMaterialfv(face, name, &value);
}

// The matrix of gluLookAt, column by column, multiplied onto the current one.
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble atX, GLdouble atY, GLdouble atZ, GLdouble upX,
               GLdouble upY, GLdouble upZ)
{
    webSendPrimitives();
    double f[3] = {atX - eyeX, atY - eyeY, atZ - eyeZ};
    double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (fl == 0)
        return;
    for (double &c : f)
        c /= fl;
    double s[3] = {f[1] * upZ - f[2] * upY, f[2] * upX - f[0] * upZ, f[0] * upY - f[1] * upX};
    double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (sl == 0)
        return;
    for (double &c : s)
        c /= sl;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const GLfloat m[16] = {(GLfloat)s[0], (GLfloat)u[0], (GLfloat)-f[0], 0,
                           (GLfloat)s[1], (GLfloat)u[1], (GLfloat)-f[1], 0,
                           (GLfloat)s[2], (GLfloat)u[2], (GLfloat)-f[2], 0,
                           0,             0,             0,              1};
    glMultMatrixf(m);
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

// ---- The current colour, which a raster position takes ----

static GLfloat currentColour[4] = {1, 1, 1, 1};

void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    currentColour[0] = r;
    currentColour[1] = g;
    currentColour[2] = b;
    currentColour[3] = a;
    glColor4f(r, g, b, a);
}

void webColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    webColor4f(r, g, b, 1);
}

void webColor3fv(const GLfloat *rgb)
{
    webColor4f(rgb[0], rgb[1], rgb[2], 1);
}

// ---- Raster position and bitmap text ----

static struct {
    bool valid;
    double x, y, depth;  // window coordinates
    GLfloat colour[4];
} raster;

// p = m * v for column-major 4 x 4 matrices.
static void transform(const GLfloat *m, const double *v, double *p)
{
    for (int row = 0; row < 4; row++)
        p[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
}

// As glRasterPos: the point through the modelview and projection matrices,
// invalid outside the clip volume, then to the window through the viewport
// and the depth range [0, 1]. The colour is the current one.
void webRasterPos2i(GLint x, GLint y)
{
    webSendPrimitives();
    GLfloat modelview[16], projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double object[4] = {(double)x, (double)y, 0, 1};
    double eye[4], clip[4];
    transform(modelview, object, eye);
    transform(projection, eye, clip);
    const double w = clip[3];
    raster.valid = w > 0 && std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w;
    if (!raster.valid)
        return;
    raster.x = viewport[0] + (clip[0] / w + 1) * viewport[2] / 2;
    raster.y = viewport[1] + (clip[1] / w + 1) * viewport[3] / 2;
    raster.depth = (clip[2] / w + 1) / 2;
    for (int c = 0; c < 4; c++)
        raster.colour[c] = currentColour[c];
}

// Every glyph of the font in one white texture whose alpha is the glyph's
// bits, glyph after glyph along rows of ATLAS_SIZE texels.
enum { ATLAS_SIZE = 512 };
const double RASTER_SLACK = 1e-4;

struct AtlasCell {
    int x, y;
};

static GLuint atlasTexture;
static AtlasCell atlasCells[256];

static bool glyphBit(const BitmapFont &font, const BitmapGlyph &glyph, int column, int row)
{
    const int rowBytes = (glyph.width + 7) / 8;
    const unsigned char byte = font.bits[glyph.offset + row * rowBytes + column / 8];
    return (byte >> (7 - column % 8)) & 1;
}

static void buildAtlas(const BitmapFont &font)
{
    static unsigned char texels[ATLAS_SIZE * ATLAS_SIZE * 4];
    int x = 0, y = 0;
    for (int g = 0; g < font.count && g < 256; g++) {
        const BitmapGlyph &glyph = font.glyphs[g];
        if (x + glyph.width > ATLAS_SIZE) {
            x = 0;
            y += font.height;
        }
        if (y + font.height > ATLAS_SIZE)
            break;
        atlasCells[g] = {x, y};
        for (int row = 0; row < font.height; row++) {
            for (int column = 0; column < glyph.width; column++) {
                unsigned char *texel = &texels[((y + row) * ATLAS_SIZE + x + column) * 4];
                texel[0] = texel[1] = texel[2] = 255;
                texel[3] = glyphBit(font, glyph, column, row) ? 255 : 0;
            }
        }
        x += glyph.width;
    }
    GLint bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
}

// The glyph's cell as a quad in window pixels, under a projection of the
// viewport whose depth puts the quad at the raster position's depth. The
// alpha test keeps the fragments of set bits only, as glBitmap makes.
static void drawGlyphQuad(const BitmapFont &font, const BitmapGlyph &glyph, const AtlasCell &cell)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D), alphaTested = glIsEnabled(GL_ALPHA_TEST);
    GLint bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);

    // A position computed a hair below a whole pixel is taken as that pixel,
    // as the desktop's GL does.
    const GLfloat left = (GLfloat)std::floor(raster.x - font.xorig + RASTER_SLACK);
    const GLfloat bottom = (GLfloat)std::floor(raster.y - font.yorig + RASTER_SLACK);
    const GLfloat right = left + glyph.width, top = bottom + font.height;
    const GLfloat z = 1 - 2 * (GLfloat)raster.depth;
    const GLfloat s0 = (GLfloat)cell.x / ATLAS_SIZE, s1 = (GLfloat)(cell.x + glyph.width) / ATLAS_SIZE;
    const GLfloat t0 = (GLfloat)cell.y / ATLAS_SIZE, t1 = (GLfloat)(cell.y + font.height) / ATLAS_SIZE;
    glColor4fv(raster.colour);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex3f(left, bottom, z);
    glTexCoord2f(s1, t0);
    glVertex3f(right, bottom, z);
    glTexCoord2f(s1, t1);
    glVertex3f(right, top, z);
    glTexCoord2f(s0, t1);
    glVertex3f(left, top, z);
    glEnd();
    glColor4fv(currentColour);

    if (!alphaTested)
        glDisable(GL_ALPHA_TEST);
    glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
    if (!textured)
        glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// As the toolkit's: draws where the raster position is valid, and moves it
// by the glyph's width either way.
void webBitmapCharacter(void *fontId, int character)
{
    webSendPrimitives();
    const BitmapFont &font = *static_cast<const BitmapFont *>(fontId);
    const int g = character - font.first;
    if (g < 0 || g >= font.count || g >= 256)
        return;
    const BitmapGlyph &glyph = font.glyphs[g];
    if (raster.valid && glyph.width > 0) {
        if (!atlasTexture)
            buildAtlas(font);
        drawGlyphQuad(font, glyph, atlasCells[g]);
    }
    raster.x += glyph.width;
}

// ---- Keys ----

// The page drops the browser's repeated key presses while this is on
// (shell.html): a held key gives one press and one release, as on X.
void webIgnoreKeyRepeat(int ignore)
{
    EM_ASM({ Module.ignoreKeyRepeat = $0 != 0; }, ignore);
}
}

// The world's eight textures: the sea tile, grass, crack, hole and the four
// sky walls. Each is read once at start-up, kept as RGBA for the whole run,
// and re-specified into the one drawing texture object when selected.
#ifndef TREMORANT_TEXTURES_H
#define TREMORANT_TEXTURES_H

#include <GL/gl.h>

#include "bitmap.h"

// One set per image: info block, pixel block, RGBA copy, the two cursors
// of the conversion and a texture name. Null (0) until loaded, and for
// good when the file cannot be loaded.
extern BITMAPINFO *waterbmp, *grassbmp, *crackbmp, *holebmp;
extern BITMAPINFO *lado1bmp, *lado2bmp, *lado3bmp, *lado4bmp;
extern GLubyte *bits, *bits2, *bits5, *bits6, *bits7, *bits8, *bits9, *bits10;
extern GLubyte *rgba, *rgba2, *rgba5, *rgba6, *rgba7, *rgba8, *rgba9, *rgba10;
extern GLubyte *ptr, *ptr2, *ptr5, *ptr6, *ptr7, *ptr8, *ptr9, *ptr10;
extern GLubyte *rgbaptr, *rgbaptr2, *rgbaptr5, *rgbaptr6, *rgbaptr7, *rgbaptr8, *rgbaptr9, *rgbaptr10;
// texture is also the drawing texture object: the only one bound while the
// sky box, sea and floor are drawn. The other seven names are never used again.
extern GLuint texture, texture2, texture5, texture6, texture7, texture8, texture9, texture10;
// Texture target of the drawing: set by every loader from its own image.
extern GLenum type;

// Loaders, called once each by the start-up in this order. A file that
// cannot be used prints "Error loading texture!" and leaves its set empty.
void initWaterTexture();
void initGrassTexture();
void initCrackTexture();
void initHoleTexture();
void initLado1Texture();
void initLado2Texture();
void initLado3Texture();
void initLado4Texture();

// Selectors: set the sampling of the texture object bound to type and
// replace its image with this image's RGBA copy. They bind nothing. An
// image that failed to load is skipped and the bound image stays.
void setTextureWater();
void setTextureGrass();
void setTextureCrack();
void setTextureHole();
void setTextureLado1();
void setTextureLado2();
void setTextureLado3();
void setTextureLado4();

#endif

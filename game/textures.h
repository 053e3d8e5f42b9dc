// The world's eight textures.
#ifndef TREMORANT_TEXTURES_H
#define TREMORANT_TEXTURES_H

// mainInit calls these eight in this order, after the viewport and before initModel.
void initWaterTexture();
void initGrassTexture();
void initCrackTexture();
void initHoleTexture();
void initLado1Texture();
void initLado2Texture();
void initLado3Texture();
void initLado4Texture();

#endif

/*
 * Eight initialisers with empty bodies: calling them loads nothing into GL.
 */
#include "textures.h"

void initWaterTexture() {}
void initGrassTexture() {}
void initCrackTexture() {}
void initHoleTexture() {}
void initLado1Texture() {}
void initLado2Texture() {}
void initLado3Texture() {}
void initLado4Texture() {}

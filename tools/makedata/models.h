// The five models of the game with their MTL libraries and TGA maps:
// ball (the player, a plum), ball2 (an enemy, a quince), qmark (the
// obstacle box), arm and arm2 (the player's and the enemies' hands).
#ifndef MAKEDATA_MODELS_H
#define MAKEDATA_MODELS_H

#include <string>

#include "picture.h"

bool writeModels(const std::string &dir, std::string &error);

// Maps of the plum's skin, its stem and its leaf, as wrapped on the models:
// u around (or across), v from bottom to top. The icon is painted with them.
Colour plumSkin(float u, float v);
Colour stemBark(float u, float v);
Colour leafGreen(float u, float v);

#endif

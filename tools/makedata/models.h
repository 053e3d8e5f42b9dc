// The five models of the game with their MTL libraries and TGA maps:
// ball (the player, a plum), ball2 (an enemy, a quince), qmark (the
// obstacle box), arm and arm2 (the player's and the enemies' hands).
#ifndef MAKEDATA_MODELS_H
#define MAKEDATA_MODELS_H

#include <string>

bool writeModels(const std::string &dir, std::string &error);

#endif

// The eight world textures: sea tile, grass, cracked grass, hole and the
// four sky walls, as 24-bit BMP files.
#ifndef MAKEDATA_TEXTURES_H
#define MAKEDATA_TEXTURES_H

#include <string>

bool writeWorldTextures(const std::string &dir, std::string &error);

#endif

// The desktop icon: the plum, the player's character, painted with the
// model's own skin, stem and leaf maps, on a transparent ground.
#ifndef MAKEDATA_ICON_H
#define MAKEDATA_ICON_H

#include <string>

// The sizes the desktop's icon theme takes, in pixels.
extern const int ICON_SIZES[4];

// Writes tremorant-N.png for every size into dir.
bool writeIcons(const std::string &dir, std::string &error);

#endif

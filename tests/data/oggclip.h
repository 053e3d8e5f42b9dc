// Ogg Vorbis files decoded as the game decodes them, with stb_vorbis.
#ifndef TEST_OGGCLIP_H
#define TEST_OGGCLIP_H

#include <vector>

#include "files.h"

struct OggClip {
    int channels = 0, rate = 0;
    std::vector<float> samples; // interleaved
};

// False when stb_vorbis cannot open the bytes.
bool decodeOgg(const Bytes &bytes, OggClip &clip);

#endif

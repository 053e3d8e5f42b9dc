// Ogg Vorbis files decoded as the game decodes them, as samples from -1 to 1.
#ifndef TEST_OGGCLIP_H
#define TEST_OGGCLIP_H

#include <string>
#include <vector>

struct OggClip {
    int channels = 0, rate = 0;
    std::vector<float> samples; // interleaved
};

// False when the game's decoder cannot read the file.
bool decodeOgg(const std::string &path, OggClip &clip);

#endif

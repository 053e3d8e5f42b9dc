// Ogg Vorbis files decoded whole into 16-bit samples.
#ifndef TREMORANT_VORBIS_H
#define TREMORANT_VORBIS_H

#include <string>
#include <vector>

struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<short> samples; // interleaved
};

// Reads and decodes the file at path; a file over 16 MB is refused unread.
// False with the reason in *error when it cannot be read or decoded.
bool decodeOggFile(const char *path, Pcm *pcm, std::string *error);

#endif

// Ogg Vorbis files for the game's sound: one channel at SOUND_RATE.
#ifndef MAKEDATA_OGGFILE_H
#define MAKEDATA_OGGFILE_H

#include <vector>

// The whole file, quality-based variable bit rate at the given quality
// (-0.1 to 1; 0.3 keeps a crack sharp and a chord clean). The last page's
// granule position is the number of samples, so a decoder gives back
// exactly as many as were given. Empty when the encoder refuses to start.
std::vector<unsigned char> encodeVorbis(const std::vector<float> &samples, float quality);

#endif

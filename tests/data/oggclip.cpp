/*
 * Decodes a whole Ogg Vorbis file held in memory into one run of interleaved float samples, block
 * after block until the decoder returns no frames.
 */
#include "oggclip.h"

// stb_vorbis's own source, built once here; its warnings are its authors'.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

bool decodeOgg(const Bytes &bytes, OggClip &clip)
{
    int error = 0;
    stb_vorbis *v = stb_vorbis_open_memory(bytes.data(), (int)bytes.size(), &error, nullptr);
    if (!v)
        return false;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    clip.channels = info.channels;
    clip.rate = (int)info.sample_rate;
    clip.samples.clear();
    float buffer[4096];
    int frames;
    // 4096 counts floats, not frames: a stereo call yields at most 2048 frames.
    while ((frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, buffer, 4096)) > 0)
        clip.samples.insert(clip.samples.end(), buffer, buffer + frames * info.channels);
    stb_vorbis_close(v);
    return true;
}

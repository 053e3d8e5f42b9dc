/*
 * Decodes with the game's own decoder, then divides each sample by 32768, so 16384 becomes 0.5; a
 * failed decode leaves clip untouched.
 */
#include "oggclip.h"

#include "vorbis.h"

bool decodeOgg(const std::string &path, OggClip &clip)
{
    Pcm pcm;
    std::string error;
    if (!decodeOggFile(path.c_str(), &pcm, &error))
        return false;
    clip.channels = pcm.channels;
    clip.rate = pcm.rate;
    clip.samples.assign(pcm.samples.size(), 0.0f);
    for (size_t i = 0; i < pcm.samples.size(); i++)
        clip.samples[i] = pcm.samples[i] / 32768.0f;
    return true;
}

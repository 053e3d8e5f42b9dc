/*
 * Takes each parsed sound through synthesis, a level check, encoding and writing. The first
 * failure ends the run, and clips already written stay.
 */
#include "sounds.h"

#include <cmath>
#include <cstdio>

#include "picture.h"
#include "synth.h"
#include "oggfile.h"

// `sounds` must hold SOUND_COUNT entries in the order of SOUND_NAMES, since both are read with the
// same index.
bool writeSounds(const std::string &dir, const std::vector<Sound> &sounds, std::string &error)
{
    for (int n = 0; n < SOUND_COUNT; n++) {
        std::string path = dir + "/" + SOUND_NAMES[n] + ".ogg";
        std::vector<float> samples = synthesise(sounds[n]);
        float loudest = 0;
        for (float s : samples)
            loudest = std::fmax(loudest, std::fabs(s));
        // A clip that is too loud is refused, not scaled down, and the message names the source
        // text to change.
        if (loudest > LOUDEST_SAMPLE) {
            char message[200];
            snprintf(message, sizeof message,
                     ": its loudness puts its loudest sample at %.3f, over %.2f; ask for less loudness",
                     (double)loudest, LOUDEST_SAMPLE);
            error = std::string(SOUND_NAMES[n]) + ".txt" + message;
            return false;
        }
        std::vector<unsigned char> bytes = encodeVorbis(samples, (float)sounds[n].quality);
        if (bytes.empty()) {
            error = path + ": the Vorbis encoder refuses to start";
            return false;
        }
        if (!writeBytes(path, bytes, error))
            return false;
    }
    return true;
}

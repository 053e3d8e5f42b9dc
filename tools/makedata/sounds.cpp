#include "sounds.h"

#include "picture.h"
#include "synth.h"
#include "oggfile.h"

bool writeSounds(const std::string &dir, const std::vector<Sound> &sounds, std::string &error)
{
    for (int n = 0; n < SOUND_COUNT; n++) {
        std::string path = dir + "/" + SOUND_NAMES[n] + ".ogg";
        std::vector<unsigned char> bytes = encodeVorbis(synthesise(sounds[n]));
        if (bytes.empty()) {
            error = path + ": the Vorbis encoder refuses to start";
            return false;
        }
        if (!writeBytes(path, bytes, error))
            return false;
    }
    return true;
}

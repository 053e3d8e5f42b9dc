/*
 * Turns Ogg Vorbis files into 16-bit samples in two ways. A clip is read whole into memory,
 * decoded in one call and copied into a Pcm, so nothing of the decoder outlives the call. A theme
 * keeps its decoder open in an OggStream, which gives interleaved blocks on request until
 * closeOggStream frees it. Both ways refuse more than two channels, which fillBuffer relies on for
 * the size of its sample array.
 */
#include "vorbis.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The declarations only: the decoder is compiled in stb_vorbis.cpp.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

// 16 << 20 is 16,777,216 bytes, which also keeps the size within the int the decoder takes.
enum { MAX_OGG_BYTES = 16 << 20 };

static bool readWhole(const char *path, std::vector<unsigned char> *bytes, std::string *error)
{
    FILE *fp = fopen(path, "rb");
    if (!fp) {
        *error = strerror(errno);
        return false;
    }
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, fp)) > 0) {
        // Tested before the chunk is added, so bytes never grows past the limit; a file of exactly
        // that size passes.
        if (bytes->size() + n > MAX_OGG_BYTES) {
            fclose(fp);
            *error = "larger than a sound file can be";
            return false;
        }
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    // fread gives 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    bool failed = ferror(fp) != 0;
    fclose(fp);
    if (failed)
        *error = "read error";
    return !failed;
}

bool decodeOggFile(const char *path, Pcm *pcm, std::string *error)
{
    std::vector<unsigned char> bytes;
    if (!readWhole(path, &bytes, error))
        return false;
    short *samples = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), (int)bytes.size(), &pcm->channels, &pcm->rate, &samples);
    if (frames <= 0 || !samples || pcm->channels < 1 || pcm->channels > 2 || pcm->rate <= 0) {
        free(samples);
        *error = "not an Ogg Vorbis sound of one or two channels";
        return false;
    }
    pcm->samples.assign(samples, samples + (size_t)frames * (size_t)pcm->channels);
    free(samples);
    return true;
}

struct OggStream {
    stb_vorbis *decoder;
    stb_vorbis_info info;
};

OggStream *openOggStream(const char *path, std::string *error)
{
    int failure = 0;
    stb_vorbis *decoder = stb_vorbis_open_filename(path, &failure, nullptr);
    if (!decoder) {
        // Opening the file again tells one that cannot be opened, for which errno has the reason,
        // from one that opens but is not Vorbis.
        FILE *fp = fopen(path, "rb");
        *error = fp ? "not an Ogg Vorbis sound of one or two channels" : strerror(errno);
        if (fp)
            fclose(fp);
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(decoder);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) {
        stb_vorbis_close(decoder);
        *error = "not an Ogg Vorbis sound of one or two channels";
        return nullptr;
    }
    return new OggStream{decoder, info};
}

int oggStreamChannels(const OggStream *stream)
{
    return stream->info.channels;
}

int oggStreamRate(const OggStream *stream)
{
    return (int)stream->info.sample_rate;
}

int oggStreamRead(OggStream *stream, short *out, int frames)
{
    const int channels = stream->info.channels;
    int done = 0;
    bool restarted = false; // a file that gives nothing after a restart is broken
    while (done < frames) {
        // Room is given in shorts but the result is in frames: with 4096 asked, 1000 done and two
        // channels, 6192 shorts are offered from out + 2000.
        int n = stb_vorbis_get_samples_short_interleaved(stream->decoder, channels, out + (size_t)done * channels,
                                                         (frames - done) * channels);
        if (n > 0) {
            done += n;
            restarted = false;
            continue;
        }
        // An empty read is taken as the end and rewinds; a second one in a row stops the loop,
        // which could otherwise spin forever.
        if (restarted || !stb_vorbis_seek_start(stream->decoder))
            break;
        restarted = true;
    }
    return done;
}

void closeOggStream(OggStream *stream)
{
    // closeDevice passes every theme's stream, including those that never opened.
    if (!stream)
        return;
    stb_vorbis_close(stream->decoder);
    delete stream;
}

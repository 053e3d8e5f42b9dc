// Ogg Vorbis files: the clips decoded whole into 16-bit samples, the music
// decoded a block at a time as it plays.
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

// A file decoded as it is read, from its start again after its end: a
// theme that loops. Only the decoder's state and the page of the file
// being read are held.
struct OggStream;

// Opens the file and reads its headers; nullptr with the reason in *error
// when it is not an Ogg Vorbis sound of one or two channels.
OggStream *openOggStream(const char *path, std::string *error);
int oggStreamChannels(const OggStream *stream);
int oggStreamRate(const OggStream *stream);

// Decodes the next frames (a sample of each channel) into out, interleaved,
// going on at the start after the end, so that out is filled. Returns how
// many frames were written: fewer than asked only when the file cannot be
// decoded any further.
int oggStreamRead(OggStream *stream, short *out, int frames);

void closeOggStream(OggStream *stream);

#endif

/*
 * Encodes one channel of float samples into a complete Ogg Vorbis stream in memory. The header
 * packets go out first, then the samples are fed in chunks, and a final report of zero samples
 * closes the stream. After each step the finished packets are packed into Ogg pages, whose bytes
 * are appended to the result.
 */
#include "oggfile.h"

#include <algorithm>

#include <vorbis/vorbisenc.h>

#include "soundsource.h"

namespace {

// Fixed, so that the same samples always give the same bytes.
const int STREAM_SERIAL = 1;
const size_t CHUNK = 1024;

// dsp keeps a pointer to info, and block one to dsp, so an Encoder must not be copied or moved
// once set up.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
};

// The page points into the stream's own buffers, which later calls reuse, so its bytes are copied
// at once.
void appendPage(std::vector<unsigned char> &out, const ogg_page &page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

void writeHeaders(Encoder &e, std::vector<unsigned char> &out)
{
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    // The audio starts on a page of its own, as decoders expect.
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0)
        appendPage(out, page);
}

// Encodes what the encoder has been given so far and pages it out.
void drain(Encoder &e, std::vector<unsigned char> &out)
{
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        // No packet is asked for here: the finished ones come from the bitrate calls below.
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
            ogg_stream_packetin(&e.stream, &packet);
            while (ogg_stream_pageout(&e.stream, &page) != 0)
                appendPage(out, page);
        }
    }
}

// count must not be zero, because reporting zero samples ends the stream.
void feed(Encoder &e, const float *samples, size_t count, std::vector<unsigned char> &out)
{
    float **buffer = vorbis_analysis_buffer(&e.dsp, (int)count);
    std::copy(samples, samples + count, buffer[0]);
    vorbis_analysis_wrote(&e.dsp, (int)count);
    drain(e, out);
}

} // namespace

std::vector<unsigned char> encodeVorbis(const std::vector<float> &samples, float quality)
{
    Encoder e;
    std::vector<unsigned char> out;
    vorbis_info_init(&e.info);
    if (vorbis_encode_init_vbr(&e.info, 1, SOUND_RATE, quality) != 0) {
        // Only info has been set up by now, so only it is cleared; the empty result tells the
        // caller of the failure.
        vorbis_info_clear(&e.info);
        return out;
    }
    vorbis_comment_init(&e.comment);
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, STREAM_SERIAL);
    writeHeaders(e, out);
    for (size_t at = 0; at < samples.size(); at += CHUNK)
        feed(e, samples.data() + at, std::min(CHUNK, samples.size() - at), out);
    // No more samples: the encoder ends the stream on the last page.
    vorbis_analysis_wrote(&e.dsp, 0);
    drain(e, out);
    // Torn down in reverse order of setup: clearing dsp still reads info.
    ogg_stream_clear(&e.stream);
    vorbis_block_clear(&e.block);
    vorbis_dsp_clear(&e.dsp);
    vorbis_comment_clear(&e.comment);
    vorbis_info_clear(&e.info);
    return out;
}

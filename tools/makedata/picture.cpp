/*
 * Encodes float pictures as BMP, TGA and PNG and puts them on disk. encodeTga and encodePng build
 * the whole file as a byte vector that writeBytes then saves, while writeBmp fills a BITMAPINFO
 * and leaves the file to SaveDIBitmap. Colour channels pass through toByte on their way out. BMP
 * and TGA keep the picture's bottom-up rows and put blue first; PNG wants the top row and red
 * first, so encodePng walks the rows backwards. The writers return false with a message that
 * starts with the path when they fail.
 */
#include "picture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bitmap.h"

Colour rgb(float r, float g, float b)
{
    return Colour{r, g, b};
}

Colour mixc(Colour a, Colour b, float t)
{
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scalec(Colour c, float s)
{
    return Colour{c.r * s, c.g * s, c.b * s};
}

unsigned char toByte(float v)
{
    // Written as a negation so that NaN, which fails every comparison, also becomes 0 instead of
    // reaching the cast.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    // The added half turns the cast's truncation into rounding: 0.5 gives 127.5 + 0.5 = 128.
    return (unsigned char)(v * 255.0f + 0.5f);
}

// Blue, green, red: the pixel order of both file forms.
static void appendBgr(std::vector<unsigned char> &out, const Colour &c)
{
    out.push_back(toByte(c.b));
    out.push_back(toByte(c.g));
    out.push_back(toByte(c.r));
}

bool writeBmp(const std::string &path, const Picture &picture, std::string &error)
{
    // BMP rows are padded to a multiple of 4 bytes and the pixels are passed on without padding,
    // so width 6 (18 bytes a row) is refused while width 8 (24 bytes) passes.
    if ((picture.width * 3) % 4 != 0) {
        error = path + ": width " + std::to_string(picture.width) + " would need row fill bytes";
        return false;
    }
    std::vector<unsigned char> bits;
    bits.reserve(picture.pixels.size() * 3);
    for (const Colour &c : picture.pixels)
        appendBgr(bits, c);

    BITMAPINFO info;
    // The fields not set below, compression among them, stay 0, which means plain uncompressed
    // pixels.
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = picture.width;
    // A positive height declares bottom-up rows, the order the pixels already have.
    info.bmiHeader.biHeight = picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biSizeImage = (uint32_t)bits.size();
    info.bmiHeader.biXPelsPerMeter = 2835;
    info.bmiHeader.biYPelsPerMeter = 2835;
    if (SaveDIBitmap(path.c_str(), &info, bits.data()) != 0) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

static void appendLe16(std::vector<unsigned char> &out, int v)
{
    out.push_back((unsigned char)(v & 0xFF));
    out.push_back((unsigned char)((v >> 8) & 0xFF));
}

// Compares the rounded bytes, not the floats, so colours that differ by less than the file can
// show still join one run.
static bool sameBytes(const Colour &a, const Colour &b)
{
    return toByte(a.r) == toByte(b.r) && toByte(a.g) == toByte(b.g) && toByte(a.b) == toByte(b.b);
}

// Length of the run of identical pixels starting at x, at most 128.
static int runLength(const Picture &picture, int x, int y)
{
    int n = 1;
    // A packet's header has seven bits for the length less one, hence the limit of 128.
    while (x + n < picture.width && n < 128 && sameBytes(picture.at(x + n, y), picture.at(x, y)))
        n++;
    return n;
}

// Alternates run packets and raw packets until the row is used up. A row A A A B C becomes 0x82 A,
// then 0x01 B C: a run of three, then two raw pixels.
static void encodeRow(std::vector<unsigned char> &out, const Picture &picture, int y)
{
    int x = 0;
    while (x < picture.width) {
        int run = runLength(picture, x, y);
        if (run >= 2) {
            // The high bit marks a run; the rest is the length less one, so 128 pixels give 0xFF.
            out.push_back((unsigned char)(0x80 | (run - 1)));
            appendBgr(out, picture.at(x, y));
            x += run;
            continue;
        }
        // Raw packet: gather pixels until a run of two or more begins.
        int count = 1;
        // The pixel at x is already known to start no run, so a raw packet holds at least one
        // pixel and the outer loop always advances.
        while (x + count < picture.width && count < 128 && runLength(picture, x + count, y) < 2)
            count++;
        out.push_back((unsigned char)(count - 1));
        for (int p = 0; p < count; p++)
            appendBgr(out, picture.at(x + p, y));
        x += count;
    }
}

std::vector<unsigned char> encodeTga(const Picture &picture, bool runLength)
{
    // Inside this function the flag `runLength` hides the function of the same name, which is
    // reached through encodeRow.
    std::vector<unsigned char> out = {0, 0, (unsigned char)(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    appendLe16(out, picture.width);
    appendLe16(out, picture.height);
    out.push_back(24);
    out.push_back(0); // descriptor: bottom-left origin, no alpha bits
    for (int y = 0; y < picture.height; y++) {
        if (runLength) {
            encodeRow(out, picture, y);
        } else {
            for (int x = 0; x < picture.width; x++)
                appendBgr(out, picture.at(x, y));
        }
    }
    return out;
}

bool writeBytes(const std::string &path, const std::vector<unsigned char> &bytes, std::string &error)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot create";
        return false;
    }
    size_t written = fwrite(bytes.data(), 1, bytes.size(), f);
    // Buffered bytes may reach the disk only at fclose, so its result counts too, and it is called
    // even after a short write to release the file.
    bool closed = fclose(f) == 0;
    if (written != bytes.size() || !closed) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

bool writeTga(const std::string &path, const Picture &picture, bool runLength, std::string &error)
{
    return writeBytes(path, encodeTga(picture, runLength), error);
}

// Most significant byte first, as PNG's numbers and the zlib checksum need, unlike the TGA header.
static void appendBe32(std::vector<unsigned char> &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((unsigned char)((v >> shift) & 0xFF));
}

static uint32_t crc32(const unsigned char *bytes, size_t size)
{
    static uint32_t table[256];
    // Builds the table on the first call only. Entry 1 serves as the mark because it is nonzero
    // once filled, whereas entry 0 stays 0.
    if (table[1] == 0) {
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t n = 0; n < size; n++)
        c = table[(c ^ bytes[n]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The length counts the data alone, but the checksum covers the type and the data, so `start` is
// taken after the length has been written.
static void appendChunk(std::vector<unsigned char> &out, const char *type, const std::vector<unsigned char> &data)
{
    appendBe32(out, (uint32_t)data.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    appendBe32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks: no compressor whose output
// could change between library versions, so the bytes are reproducible.
static std::vector<unsigned char> storedZlib(const std::vector<unsigned char> &raw)
{
    std::vector<unsigned char> out = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so that empty input still gives one final block.
    do {
        size_t size = raw.size() - at < 65535 ? raw.size() - at : 65535;
        // The flag is 1 on the last block only: 70000 bytes make a block of 65535 with flag 0 and
        // one of 4465 with flag 1.
        out.push_back(at + size == raw.size() ? 1 : 0);
        appendLe16(out, (int)size);
        // A stored block repeats its length with the bits inverted, as a check for the decoder.
        appendLe16(out, (int)(~size & 0xFFFF));
        out.insert(out.end(), raw.begin() + (long)at, raw.begin() + (long)(at + size));
        at += size;
    } while (at < raw.size());
    // Adler-32 of the raw bytes. Reducing at each step keeps both sums within 16 bits, so they
    // pack into one word.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendBe32(out, (b << 16) | a);
    return out;
}

std::vector<unsigned char> encodePng(const Picture &picture, const std::vector<float> &alpha)
{
    std::vector<unsigned char> raw;
    raw.reserve((size_t)picture.height * (1 + (size_t)picture.width * 4));
    // PNG stores the top row first. The alpha is indexed with the same y as the pixel, so both are
    // turned over together.
    for (int y = picture.height - 1; y >= 0; y--) {
        raw.push_back(0); // no filter
        for (int x = 0; x < picture.width; x++) {
            const Colour &c = picture.at(x, y);
            raw.push_back(toByte(c.r));
            raw.push_back(toByte(c.g));
            raw.push_back(toByte(c.b));
            raw.push_back(toByte(alpha[(size_t)y * picture.width + x]));
        }
    }
    std::vector<unsigned char> header;
    appendBe32(header, (uint32_t)picture.width);
    appendBe32(header, (uint32_t)picture.height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter choice, no interlace
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", storedZlib(raw));
    appendChunk(out, "IEND", {});
    return out;
}

bool writePng(const std::string &path, const Picture &picture, const std::vector<float> &alpha, std::string &error)
{
    return writeBytes(path, encodePng(picture, alpha), error);
}

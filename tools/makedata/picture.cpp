#include "picture.h"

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
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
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
    if ((picture.width * 3) % 4 != 0) {
        error = path + ": width " + std::to_string(picture.width) + " would need row fill bytes";
        return false;
    }
    std::vector<unsigned char> bits;
    bits.reserve(picture.pixels.size() * 3);
    for (const Colour &c : picture.pixels)
        appendBgr(bits, c);

    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = picture.width;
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

static bool sameBytes(const Colour &a, const Colour &b)
{
    return toByte(a.r) == toByte(b.r) && toByte(a.g) == toByte(b.g) && toByte(a.b) == toByte(b.b);
}

// Length of the run of identical pixels starting at x, at most 128.
static int runLength(const Picture &picture, int x, int y)
{
    int n = 1;
    while (x + n < picture.width && n < 128 && sameBytes(picture.at(x + n, y), picture.at(x, y)))
        n++;
    return n;
}

static void encodeRow(std::vector<unsigned char> &out, const Picture &picture, int y)
{
    int x = 0;
    while (x < picture.width) {
        int run = runLength(picture, x, y);
        if (run >= 2) {
            out.push_back((unsigned char)(0x80 | (run - 1)));
            appendBgr(out, picture.at(x, y));
            x += run;
            continue;
        }
        // Raw packet: gather pixels until a run of two or more begins.
        int count = 1;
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

bool writeTga(const std::string &path, const Picture &picture, bool runLength, std::string &error)
{
    std::vector<unsigned char> bytes = encodeTga(picture, runLength);
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot create";
        return false;
    }
    size_t written = fwrite(bytes.data(), 1, bytes.size(), f);
    bool closed = fclose(f) == 0;
    if (written != bytes.size() || !closed) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

/*
 * Reads and writes whole files for tests and lays out BMP files in memory. bmpFile() appends its
 * header fields in file order through appendLe16() and appendLe32(), so the bytes do not depend on
 * the host's byte order, and writeFile() can then put them on disk. writeFile() and readFile()
 * throw on failure, while readText() and writeText() report nothing.
 */
#include "files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

void writeFile(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    // A failed open leaves the stream failed too, so one check covers both.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Low byte first: 0x4D42 becomes 42 4D, the letters BM.
void appendLe16(Bytes &out, uint16_t v)
{
    out.push_back((unsigned char)(v & 0xFF));
    out.push_back((unsigned char)(v >> 8));
}

void appendLe32(Bytes &out, uint32_t v)
{
    for (int b = 0; b < 4; b++)
        out.push_back((unsigned char)((v >> (8 * b)) & 0xFF));
}

Bytes bmpFile(const BmpFields &f, const Bytes &extra, const Bytes &pixels)
{
    Bytes out;
    appendLe16(out, f.magic);
    // With no extra and 1200 pixel bytes the size is 1254.
    appendLe32(out, (uint32_t)(14 + 40 + extra.size() + pixels.size()));
    appendLe16(out, 0);
    appendLe16(out, 0);
    // Taken as given, not moved by extra: after a 1024-byte table the pixels start at 1078, and
    // only the caller can say so.
    appendLe32(out, f.offBits);
    appendLe32(out, 40);
    appendLe32(out, (uint32_t)f.width);
    appendLe32(out, (uint32_t)f.height);
    appendLe16(out, 1);
    appendLe16(out, f.bitCount);
    appendLe32(out, f.compression);
    appendLe32(out, f.sizeImage);
    appendLe32(out, 2835);
    appendLe32(out, 2835);
    appendLe32(out, f.clrUsed);
    appendLe32(out, 0);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// Raw files for reader tests: bytes written exactly as given.
#ifndef TEST_FILES_H
#define TEST_FILES_H

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

void writeFile(const std::string &path, const Bytes &bytes);
Bytes readFile(const std::string &path);
// The whole file as text; empty when it cannot be read.
std::string readText(const std::string &path);
// Writes text to the file as it is, no line end translated.
void writeText(const std::string &path, const std::string &text);
// The arguments of a and then b.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string> &b);

void appendLe16(Bytes &out, uint16_t v);
void appendLe32(Bytes &out, uint32_t v);

// Header fields of a BMP file built byte by byte, so that tests can give
// any value, including nonsense ones.
struct BmpFields {
    uint16_t magic = 0x4D42;
    uint32_t offBits = 54;
    int32_t width = 20;
    int32_t height = 20;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
};

// File header and 40-byte info header, then `extra` (colour table, say),
// then the pixel bytes.
Bytes bmpFile(const BmpFields &fields, const Bytes &extra, const Bytes &pixels);

#endif

// Files written from text or bytes, recorded message boxes and TGA images
// built in memory, for the image and model library tests.
#ifndef TEST_FILES_H
#define TEST_FILES_H

#include "platform.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline void writeBytes(const std::string &path, const std::vector<unsigned char> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The message boxes shown while it lives, as "title|text".
struct BoxRecorder {
    static std::vector<std::string> &boxes()
    {
        static std::vector<std::string> shown;
        return shown;
    }
    static void record(const char *text, const char *title)
    {
        boxes().push_back(std::string(title) + "|" + text);
    }
    MessageBoxHandler previous;
    BoxRecorder() : previous(platformSetMessageBoxHandler(record)) { boxes().clear(); }
    ~BoxRecorder() { platformSetMessageBoxHandler(previous); }
};

// A TGA file: the 12-byte header of image type (2 or 10), width, height,
// bits per pixel, descriptor, then data as given.
inline std::vector<unsigned char> tgaFile(int type, int width, int height, int bits,
                                          const std::vector<unsigned char> &data,
                                          int descriptor = 0)
{
    const unsigned char header[18] = {0, 0, (unsigned char)type, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      (unsigned char)(width & 0xFF), (unsigned char)(width >> 8),
                                      (unsigned char)(height & 0xFF), (unsigned char)(height >> 8),
                                      (unsigned char)bits, (unsigned char)descriptor};
    std::vector<unsigned char> bytes(header, header + sizeof header);
    for (unsigned char byte : data)
        bytes.push_back(byte);
    return bytes;
}

#endif

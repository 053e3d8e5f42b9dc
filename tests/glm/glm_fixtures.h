// Small helpers for the model library's tests: files written from text,
// recorded fatal errors and message boxes, TGA images built in memory.
#ifndef TEST_GLM_FIXTURES_H
#define TEST_GLM_FIXTURES_H

#include "glm.h"
#include "platform.h"

#include <cstdio>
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

// The fatal errors reported while it lives, with the stream each was meant
// for; the library then unwinds instead of ending the process.
struct FatalRecorder {
    struct Fatal {
        bool toStdout;
        std::string message;
    };
    static std::vector<Fatal> &fatals()
    {
        static std::vector<Fatal> recorded;
        return recorded;
    }
    static void record(FILE *stream, const char *message)
    {
        fatals().push_back({stream == stdout, message});
    }
    GLMfatalHandler previous;
    FatalRecorder() : previous(glmSetFatalHandler(record)) { fatals().clear(); }
    ~FatalRecorder() { glmSetFatalHandler(previous); }
};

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

// Owns a model read by a test.
struct Model {
    GLMmodel *model;
    explicit Model(GLMmodel *m) : model(m) {}
    ~Model()
    {
        if (model)
            glmDelete(model);
    }
    GLMmodel *operator->() const { return model; }
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
};

// Reads an OBJ file written from text.
inline GLMmodel *readText(const std::string &text, const std::string &name = "model.obj")
{
    writeFile(name, text);
    return glmReadOBJ(name.c_str());
}

#endif

// Helpers for the model library's tests: recorded fatal errors, models
// read from text.
#ifndef TEST_GLM_FIXTURES_H
#define TEST_GLM_FIXTURES_H

#include "files.h"
#include "glm.h"

#include <cstdio>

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

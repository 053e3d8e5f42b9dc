// Where the model library's GL and GLU entry points come from on Linux
// (see glm_gl.h). The library refers to each weakly: a program that links
// GL, or defines the functions itself, gives them to it at link time; for
// any other program they are looked up in the system's libraries, opened
// the first time one is wanted and kept open.
#include "glm_gl.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include "glm_internal.h"

#define GLM_PRAGMA(text) _Pragma(#text)
#define GLM_WEAK(name, library) GLM_PRAGMA(weak name)
GLM_GL_ENTRIES(GLM_WEAK)

namespace {

struct LinkedEntry {
    const char *name;
    void *linked;  // null where the program has no such function
};

#define GLM_LINKED(name, library) {#name, reinterpret_cast<void *>(&::name)},
const LinkedEntry linkedEntries[] = {GLM_GL_ENTRIES(GLM_LINKED)};

const char *const libraryFiles[] = {"libGL.so.1", "libGLU.so.1"};

void *linkedEntry(const char *name)
{
    for (const LinkedEntry &e : linkedEntries) {
        if (strcmp(e.name, name) == 0)
            return e.linked;
    }
    return nullptr;
}

} // namespace

void *glmGLEntry(const char *name, GLMglLibrary library)
{
    if (void *entry = linkedEntry(name))
        return entry;
    void *handle = dlopen(libraryFiles[library], RTLD_NOW | RTLD_GLOBAL);
    void *entry = handle ? dlsym(handle, name) : nullptr;
    if (!entry) {
        glmFatal(stderr, "glm: %s is needed for %s and cannot be loaded: %s\n", libraryFiles[library], name,
                 dlerror());
        // A handler that returns cannot make the call possible.
        abort();
    }
    return entry;
}

#endif

// Where the model library's GL and GLU entry points come from on Linux
// (see glm_gl.h): the program's own, when it has GL loaded, or else the
// system's libraries, opened the first time one is wanted and kept open.
#include "glm_gl.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#include <cstdlib>
#include <dlfcn.h>

#include "glm_internal.h"

static const char *const libraryFiles[] = {"libGL.so.1", "libGLU.so.1"};

void *glmGLEntry(const char *name, GLMglLibrary library)
{
    if (void *entry = dlsym(RTLD_DEFAULT, name))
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

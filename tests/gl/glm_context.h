// A window of its own for the model library's drawing tests, made current
// before each test; the toolkit is started only if no other test did.
#ifndef TEST_GLM_CONTEXT_H
#define TEST_GLM_CONTEXT_H

#include <GL/freeglut.h>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

// The driver keeps blocks until exit and is unloaded before the leak check,
// which then cannot name it to suppress them: keep it loaded.
inline void keepDriverLoaded()
{
    dl_iterate_phdr(
        [](struct dl_phdr_info *info, size_t, void *) {
            if (strstr(info->dlpi_name, "_dri.so") || strstr(info->dlpi_name, "libgallium"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

inline int &glmTestWindow()
{
    static int window = 0;
    return window;
}

inline void makeGlmContextCurrent()
{
    int &window = glmTestWindow();
    if (!window) {
        if (!glutGet(GLUT_INIT_STATE)) {
            int argc = 1;
            char name[] = "test_gl";
            char *argv[] = {name, nullptr};
            glutInit(&argc, argv);
        }
        glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB | GLUT_DEPTH);
        glutInitWindowSize(64, 64);
        window = glutCreateWindow("glm tests");
        keepDriverLoaded();
    }
    glutSetWindow(window);
}

#endif

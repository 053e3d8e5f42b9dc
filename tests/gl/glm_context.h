// A window of its own for the model library's drawing tests, made current
// before each test; the toolkit is started only if no other test did.
#ifndef TEST_GLM_CONTEXT_H
#define TEST_GLM_CONTEXT_H

#include <GL/freeglut.h>

inline void makeGlmContextCurrent()
{
    static int window = 0;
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
    }
    glutSetWindow(window);
}

#endif

// Program entry: the window, its callbacks and the toolkit's main loop.
#include <GL/glut.h>

#include "frame.h"
#include "keyboard.h"
#include "state.h"

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(windowXPos, windowYPos);
    // Callbacks attach to the current window, so it must exist before they are registered;
    // mainInit then runs with its OpenGL context current.
    mainWindowId = glutCreateWindow("TREMORANT II: Plums and Quinces");
    glutDisplayFunc(mainRender);
    glutReshapeFunc(onWindowReshape);
    glutSpecialFunc(specialInputDown);
    glutSpecialUpFunc(specialInputUp);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    mainInit();
    // Classic GLUT never returns from here, so closing work belongs in atexit handlers, such as
    // closeDevice.
    glutMainLoop();
    return 0;
}

// Program entry: the window, its callbacks and the toolkit's main loop.
#include <GL/glut.h>

#include "datafolder.h"
#include "frame.h"
#include "gamepad.h"
#include "keyboard.h"
#include "options.h"
#include "platform.h"
#include "replay.h"
#include "state.h"

// In full screen the window is made at the screen's size in its corner: where
// no window manager carries out the toolkit's full-screen request, the
// toolkit only resizes the window, and moves it by minus its position.
static void placeWindow()
{
    if (optionFullscreen) {
        glutInitWindowSize(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
        glutInitWindowPosition(0, 0);
    } else {
        glutInitWindowSize(windowWidth, windowHeight);
        glutInitWindowPosition(windowXPos, windowYPos);
    }
}

int main(int argc, char **argv)
{
    platformUntranslatedConsole();
    int status = parseOptions(&argc, argv);
    if (status != OPTIONS_PLAY)
        return status;
    anchorOptionFiles();
    if (!replayOpenFiles())
        return 2;
    if (!enterDataFolder(platformExecutablePath(), builtInDataPlaces))
        return 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB | GLUT_DEPTH);
    placeWindow();
    mainWindowId = glutCreateWindow("TREMORANT II: Plums and Quinces");
    // A window manager drops the window's frame; the reshape callback gives
    // the projection, the viewport and the minimap the screen's size.
    if (optionFullscreen)
        glutFullScreen();
    // X delivers auto-repeat as release and press pairs: a held Esc would
    // end the game and a held key would flicker between frames. Ignoring the
    // repeats leaves one press and one release per keystroke.
    glutIgnoreKeyRepeat(1);
    glutDisplayFunc(mainRender);
    glutReshapeFunc(onWindowReshape);
    glutSpecialFunc(specialInputDown);
    glutSpecialUpFunc(specialInputUp);
    glutKeyboardFunc(onKeyDown);
    glutKeyboardUpFunc(onKeyUp);
    gamepadOpen();
    mainInit();
    glutMainLoop();
    return 0;
}

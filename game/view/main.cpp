// Program entry: the window, its callbacks and the toolkit's main loop.
#include <GL/glut.h>

#include <vector>

#include "audio.h"
#include "datafolder.h"
#include "desktop.h"
#include "frame.h"
#include "gamepad.h"
#include "ghost_view.h"
#include "keyboard.h"
#include "options.h"
#include "platform.h"
#include "prove.h"
#include "race.h"
#include "records.h"
#include "settings.h"
#include "replay.h"
#include "stage.h"
#include "state.h"

// In full screen the window is made at the screen's size in its corner: where
// no window manager carries out the toolkit's full-screen request, the
// toolkit only resizes the window, and moves it by minus its position.
// Otherwise -geometry, which the toolkit has read before the window's place
// is asked for, is applied to that place here.
static void placeWindow(const std::vector<char *> &toolkitOptions)
{
    const int screenWidth = glutGet(GLUT_SCREEN_WIDTH), screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    if (optionFullscreen) {
        glutInitWindowSize(screenWidth, screenHeight);
        glutInitWindowPosition(0, 0);
        return;
    }
    const WindowPlace place = placeByGeometry((int)toolkitOptions.size(), toolkitOptions.data(),
                                              {windowWidth, windowHeight, windowXPos, windowYPos}, screenWidth,
                                              screenHeight);
    glutInitWindowSize(place.width, place.height);
    glutInitWindowPosition(place.x, place.y);
}

// m turns the sound off and on, g shows and hides the ghost; every other
// key goes to the game.
static void onKeyDownOrViewKey(unsigned char key, int x, int y)
{
    if (key == 'm' || key == 'M')
        audioToggleMute();
    else if (key == 'g' || key == 'G')
        toggleGhostShown();
    else
        onKeyDown(key, x, y);
}

// Esc ends the game on release, after the recording or the replay has had
// its say.
static void onKeyUpOrQuit(unsigned char key, int x, int y)
{
    if (key == 27)
        quitGame();
    onKeyUp(key, x, y);
}

// Watching a replay and --no-save keep nothing.
static void openUserFolder()
{
    if (optionReplayFile || optionNoSave)
        return;
    const std::string folder = optionUserDir ? optionUserDir : platformUserFolder();
    recordsOpen(folder);
    settingsOpen(folder);
}

int main(int argc, char **argv)
{
    platformAttachConsole();
    platformUntranslatedConsole();
    int status = parseOptions(&argc, argv);
    if (status != OPTIONS_PLAY)
        return platformEndStartup(status);
    anchorOptionFiles();
    // Proving needs neither the window nor the data folder.
    if (optionProveFile)
        return platformEndStartup(proveStageFile(optionProveFile, optionRecordFile));
    if (!enterDataFolder(platformExecutablePath(), builtInDataPlaces))
        return platformEndStartup(1);
    // A bare FILE name may name one of the data folder's replays.
    if ((optionStageFile && !openOwnStage(optionStageFile)) || !replayOpenFiles())
        return platformEndStartup(2);
    // The raced run's stage, time and speed hold over the kept settings.
    openUserFolder();
    raceOpenFile();
    platformEndStartup(0);
    // The toolkit takes its own options out of argv.
    const std::vector<char *> toolkitOptions(argv, argv + argc);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB | GLUT_DEPTH);
    placeWindow(toolkitOptions);
    mainWindowId = glutCreateWindow("TREMORANT II: Plums and Quinces");
    desktopIdentifyWindow();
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
    glutKeyboardFunc(onKeyDownOrViewKey);
    glutKeyboardUpFunc(onKeyUpOrQuit);
    gamepadOpen();
    mainInit();
    audioStart();
    glutMainLoop();
    return 0;
}

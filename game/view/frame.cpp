/*
 * Sets the game up once, then turns each display call into zero or more frames of menu or play.
 * mainRender asks the pace which frames are due and requests the next display call itself, which
 * keeps the loop going. Within runFrame input comes first, then rules, picture, sound and
 * bookkeeping. Window size and the menu switch live in the shared state.
 */
#include "frame.h"

#include <GL/glut.h>
#include <ctime>

#include "actors.h"
#include "audio.h"
#include "camera.h"
#include "console.h"
#include "enemies.h"
#include "gamepad.h"
#include "lighting.h"
#include "menu.h"
#include "pace.h"
#include "race.h"
#include "random.h"
#include "replay.h"
#include "scene.h"
#include "settings.h"
#include "stage.h"
#include "state.h"
#include "textures.h"

void mainInit()
{
    menuCurrent[0] = 1.0f;
    // The clock's seed passes through the race and then the replay, so the replay decides last.
    randomSeed(replaySeed(raceSeed((unsigned)time(nullptr))));
    setWindow();
    setViewport(0, windowWidth, 0, windowHeight);
    glEnable(GL_DEPTH_TEST);
    // glClear ignores the viewport but obeys the scissor box, so setDrawingArea sets both
    // together.
    glEnable(GL_SCISSOR_TEST);
    consoleWrite("\n\nCARREGANDO ARQUIVOS DO JOGO");
    initWaterTexture();
    initGrassTexture();
    initCrackTexture();
    initHoleTexture();
    initLado1Texture();
    initLado2Texture();
    initLado3Texture();
    initLado4Texture();
    initModel();
    printWelcome();
    // Nothing since setWindow has touched the matrices: the lights are
    // placed under the start-up view.
    initLight();
}

static const char *const welcomeLines[] = {
    "|||||||||||||||||||||||||||||||||||||||||||",
    "|||   EQUIPE TREMORANT - MAT. 2026001   |||",
    "|||     CURSO DE COMPUTACAO GRAFICA     |||",
    "|||    PROF. RESPONSAVEL: A. SANTOS     |||",
    "|||   TREMORANT II: PLUMS AND QUINCES   |||",
    "|||||||||||||||||||||||||||||||||||||||||||",
    "|||     [X] CENARIO                     |||",
    "|||     [X] JOGADOR                     |||",
    "|||     [X] BARREIRA                    |||",
    "|||     [X] BURACO                      |||",
    "|||     [X] RACHADURA                   |||",
    "|||     [X] INIMIGOS                    |||",
    "|||     [X] TRES CAMERAS                |||",
    "|||     [X] MINIMAPA                    |||",
    "|||     [X] DESMORONAMENTO              |||",
    "|||     [X] COLISOES                    |||",
    "|||     [X] VITORIA                     |||",
    "|||     [X] MENU                        |||",
    "|||     [X] MODELOS MELHORADOS          |||",
    "|||     [ ] SOM                         |||",
    "|||||||||||||||||||||||||||||||||||||||||||",
    "|||||||||||||||||||||||||||||||||||||||||||",
    "|||              CONTROLES              |||",
    "|||                                     |||",
    "||| w,a,s,d - Movimentacao              |||",
    "||| r - Correr                          |||",
    "||| v - Troca modo da camera            |||",
    "||| z - Diminui distancia da camera     |||",
    "||| x - Aumenta distancia da camera     |||",
    "||| Barra de espaco - Arma de rachadura |||",
    "||| Esc - Sair do jogo                  |||",
    "|||                                     |||",
    "|||||||||||||||||||||||||||||||||||||||||||",
};

void printWelcome()
{
    // Newlines go before each line, so the cursor ends up behind the last one.
    consoleWrite("\n");
    for (const char *line : welcomeLines) {
        consoleWrite("\n");
        consoleWrite(line);
    }
}

static void setDrawingArea(int width, int height)
{
    glScissor(0, 0, width, height);
    setViewport(0, width, 0, height);
}

// The play view, whose camera also advances the queued turn.
static void drawPlay()
{
    setDrawingArea(windowWidth, windowHeight);
    renderScene();
    // Drawn second to lie over the main view's lower-left corner; a 1280 x 720 window gives it 256
    // x 144 pixels.
    setDrawingArea(windowWidth / 5, windowHeight / 5);
    renderMinimap();
}

// One frame of menu or play. Where the pace runs several frames between
// two pictures, those not drawn still advance the queued turn.
static void runFrame(bool drawn)
{
    // Pads are read before the replay's frame begins, so their holds are already applied by then.
    gamepadPoll();
    replayFrameBegin();
    if (onMenu) {
        updateMenu();
        if (drawn) {
            setDrawingArea(windowWidth, windowHeight);
            renderMenu();
        }
    } else if (drawn) {
        // Rules run before drawing, so the picture shows this frame's positions.
        updateState();
        updateEnemiesState();
        drawPlay();
    } else {
        runPlayRules();
    }
    // Reached by undrawn frames too, so these calls count game frames, not pictures.
    audioFrame();
    replayFrameEnd();
    settingsKeepChanges();
}

// A display call runs the frames its pace makes due and draws the last.
// With none due it draws nothing: the window keeps its last picture.
void mainRender()
{
    paceCallBegins();
    while (paceRunsUndrawnFrame())
        runFrame(false);
    // With three frames due, two have run undrawn above and this is the third.
    if (paceDrawsFrame()) {
        runFrame(true);
        glFlush();
    }
    // Asked for even when nothing was drawn; otherwise the game would stand still until the window
    // system wanted a repaint.
    glutPostRedisplay();
    paceCallEnds();
}

void onWindowReshape(int x, int y)
{
    // Stored first, because setWindow computes the aspect ratio from these two.
    windowWidth = x;
    windowHeight = y;
    setWindow();
    setViewport(0, windowWidth, 0, windowHeight);
}

void setViewport(int left, int right, int bottom, int top)
{
    // GL wants a corner and a size: edges 0, 256, 0, 144 become 256 x 144.
    glViewport(left, bottom, right - left, top - bottom);
}

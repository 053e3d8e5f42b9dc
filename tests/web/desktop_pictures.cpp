// The desktop build's pictures, for the page's tests to compare with: the
// game starts as main.cpp starts it, then this program calls the display
// function itself, one frame a call, and saves the window's pixels as PNG at
// the frames asked for.
//
//   desktop_pictures OUTDIR FRAME... -- [game options]
//
// Frame 1 is the first display call: the menu's first frame, or, under
// --replay, the first frame of the first recorded stage (as the page counts
// them in Module.framesRun). Each picture is OUTDIR/frame-N.png, top row
// first. A replay that ends before the last frame asked for ends this
// program with the replay's status, as it would end the game.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "audio.h"
#include "datafolder.h"
#include "frame.h"
#include "gamepad.h"
#include "options.h"
#include "platform.h"
#include "replay.h"
#include "state.h"

namespace {

bool reshaped = false;

// The toolkit's own display calls are not frames here: this program counts
// the frames, so it makes every call itself.
void noDisplay()
{
}

void onReshape(int width, int height)
{
    reshaped = true;
    onWindowReshape(width, height);
}

bool savePicture(const std::string &path)
{
    const int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    std::vector<unsigned char> rows((size_t)width * height * 3);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    // OpenGL's rows start at the bottom, a PNG's at the top.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), width, height, 3, rows.data(), width * 3) != 0;
}

int usage()
{
    fprintf(stderr, "usage: desktop_pictures OUTDIR FRAME... -- [game options]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    // OUTDIR is read before the game changes into its data folder.
    const std::filesystem::path outDir = std::filesystem::absolute(argv[1]);
    std::set<long> frames;
    int next = 2;
    for (; next < argc && std::string(argv[next]) != "--"; next++) {
        char *end = nullptr;
        const long frame = strtol(argv[next], &end, 10);
        if (*end != '\0' || frame < 1)
            return usage();
        frames.insert(frame);
    }
    if (frames.empty())
        return usage();
    // The game sees its own name and what follows "--".
    std::vector<char *> gameArgs{argv[0]};
    for (int i = next + 1; i < argc; i++)
        gameArgs.push_back(argv[i]);
    gameArgs.push_back(nullptr);
    int gameArgc = (int)gameArgs.size() - 1;

    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        fprintf(stderr, "desktop_pictures: %s: %s\n", outDir.string().c_str(), error.message().c_str());
        return 1;
    }

    // The start-up of main.cpp, step for step up to the main loop.
    int status = parseOptions(&gameArgc, gameArgs.data());
    if (status != OPTIONS_PLAY)
        return status;
    anchorOptionFiles();
    if (!enterDataFolder(platformExecutablePath(), builtInDataPlaces))
        return 1;
    if (!replayOpenFiles())
        return 2;
    glutInit(&gameArgc, gameArgs.data());
    glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(windowXPos, windowYPos);
    mainWindowId = glutCreateWindow("TREMORANT II: Plums and Quinces");
    glutIgnoreKeyRepeat(1);
    glutDisplayFunc(noDisplay);
    glutReshapeFunc(onReshape);
    gamepadOpen();
    mainInit();
    audioStart();

    // The main loop's first events map the window and size it, before any
    // frame is drawn into it.
    for (int i = 0; i < 2000 && !reshaped; i++) {
        glutMainLoopEvent();
        platformSleepUntil(platformClock() + 1);
    }
    if (!reshaped) {
        fprintf(stderr, "desktop_pictures: the window was never shown\n");
        return 1;
    }
    if (windowWidth != 880 || windowHeight != 660) {
        fprintf(stderr, "desktop_pictures: the window is %dx%d, not 880x660\n", windowWidth, windowHeight);
        return 1;
    }

    const long last = *frames.rbegin();
    for (long frame = 1; frame <= last; frame++) {
        mainRender();
        if (!frames.count(frame))
            continue;
        glFinish();
        const std::string path = (outDir / ("frame-" + std::to_string(frame) + ".png")).string();
        if (!savePicture(path)) {
            fprintf(stderr, "desktop_pictures: %s: cannot be written\n", path.c_str());
            return 1;
        }
        printf("desktop_pictures: frame %ld: %s\n", frame, path.c_str());
        fflush(stdout);
    }
    return 0;
}

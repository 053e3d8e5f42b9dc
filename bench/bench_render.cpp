// One play frame drawn by the real game under a real window (run it under
// Xvfb): the rules, the main view with its heads-up text and the minimap,
// without the frame's sleep, finished by the driver. The same frame with the
// models left out shows what the models cost.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench --benchmark_filter=Render
#include <benchmark/benchmark.h>

#include <GL/glut.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "actors.h"
#include "frame.h"
#include "frames.h"
#include "island.h"
#include "random.h"
#include "state.h"

namespace fs = std::filesystem;

namespace {

const Island renderStage = {
    "~~~~~~~~~~~~~~~~~~~~",
    "~..........E.......~",
    "~...#..............~",
    "~.......O......#...~",
    "~..................~",
    "~....E.......X.....~",
    "~..................~",
    "~...#.......P......~",
    "~..................~",
    "~........#.....E...~",
    "~..................~",
    "~..X...............~",
    "~.........E....#...~",
    "~..................~",
    "~~~~~~~~~~~~~~~~~~~~",
};

// Frames before the stage is laid anew, well before its timer runs out.
const int FRAMES_PER_STAGE = 500;

// A model with nothing to draw but all that mode 22 asks for, so that
// drawing it sends no triangle and prints no warning.
const char *const EMPTY_MODEL = "mtllib empty.mtl\nv 0 0 0\nvn 0 1 0\nvt 0 0\n";

GLMmodel *emptyModel;

// The window and the start-up, once, in a copy of the game's data; the
// start-up's console lines are not part of the figures.
bool openGame()
{
    static int opened = -1;
    if (opened >= 0)
        return opened == 1;
    opened = 0;
    if (!getenv("DISPLAY"))
        return false;
    static TempDir data;
    fs::copy(fs::path(PROJECT_SOURCE_DIR_PATH) / "data", data.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    int argc = 1;
    char name[] = "bench";
    char *argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    mainWindowId = glutCreateWindow("TREMORANT II: Plums and Quinces");
    fflush(stdout);
    int console = dup(STDOUT_FILENO);
    if (!freopen("/dev/null", "w", stdout))
        return false;
    mainInit();
    fflush(stdout);
    dup2(console, STDOUT_FILENO);
    close(console);
    FILE *mtl = fopen("empty.mtl", "wb");
    FILE *obj = fopen("empty.obj", "wb");
    if (!mtl || !obj)
        return false;
    fputs("newmtl empty\n", mtl);
    fputs(EMPTY_MODEL, obj);
    fclose(mtl);
    fclose(obj);
    emptyModel = glmReadOBJ("empty.obj");
    opened = 1;
    return true;
}

void startRenderStage()
{
    randomSeed(1);
    startIsland(renderStage);
    onMenu = false;
    fpsSpeed = 0;
}

void playFrames(benchmark::State &state)
{
    startRenderStage();
    int frame = 0;
    for (auto _ : state) {
        if (++frame == FRAMES_PER_STAGE) {
            state.PauseTiming();
            if (onMenu || countingDown) {
                state.SkipWithError("the stage was decided during the measurement");
                break;
            }
            startRenderStage();
            frame = 0;
            state.ResumeTiming();
        }
        mainRender();
        glFinish();
    }
    onMenu = true;
}

void BM_RenderPlayFrame(benchmark::State &state)
{
    if (!openGame()) {
        state.SkipWithError("no X display");
        return;
    }
    playFrames(state);
}

void BM_RenderPlayFrameWithoutModels(benchmark::State &state)
{
    if (!openGame()) {
        state.SkipWithError("no X display");
        return;
    }
    GLMmodel **handles[] = {&modelSelf, &modelBox, &modelEnemy, &modelEyeSelf, &modelEyeEnemy};
    GLMmodel *kept[5];
    for (int n = 0; n < 5; n++) {
        kept[n] = *handles[n];
        *handles[n] = emptyModel;
    }
    playFrames(state);
    for (int n = 0; n < 5; n++)
        *handles[n] = kept[n];
}

BENCHMARK(BM_RenderPlayFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderPlayFrameWithoutModels)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// Soak of the real game: random key events from a seeded generator, through
// menus, stages, wins and losses, for a given time. Fails on a crash, a
// sanitizer report or resident memory that grows while a stage is played.
//   soak <game binary> <data folder> <seconds> <seed>
#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "island.h"
#include "xdrive.h"

namespace fs = std::filesystem;

namespace {

const char *const TITLE = "TREMORANT II: Plums and Quinces";
const char *const STAGE_LOADED = "MAPA SUPERIOR..................OK";

const unsigned long KEYS[] = {XK_w, XK_s, XK_a, XK_d, XK_Up, XK_Down, XK_Left, XK_Right,
                              XK_r, XK_space, XK_v, XK_z, XK_x, XK_Return};

// Stages without enemies are won in their first frame: they carry the soak
// through wins and on to the following stages, and from stage 9 back to the menu.
void prepareData(const std::string &from, const std::string &to)
{
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const Island noEnemies = {"~~~~~~", "~.P..~", "~.O..~", "~~~~~~"};
    for (int stage : {2, 4, 6, 9})
        writeStageMaps(to, stage, noEnemies);
}

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool sanitizerReported(const std::string &errors)
{
    return errors.find("AddressSanitizer") != std::string::npos ||
           errors.find("runtime error") != std::string::npos ||
           errors.find("LeakSanitizer") != std::string::npos;
}

struct Run {
    int exitStatus = -1;
    std::vector<long> samplesKb; // every two seconds, from a few seconds after the first stage started
    int stagesStarted = 0;
    double seconds = 0;
};

long meanOf(const std::vector<long> &values, size_t from, size_t to)
{
    long long sum = 0;
    for (size_t v = from; v < to; v++)
        sum += values[v];
    return (long)(sum / (long long)(to - from));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s <game binary> <data folder> <seconds> <seed>\n", argv[0]);
        return 2;
    }
    const std::string binary = fs::absolute(argv[1]).string();
    const std::string data = fs::absolute(argv[2]).string();
    const double total = atof(argv[3]);
    std::mt19937 random((unsigned)strtoul(argv[4], nullptr, 10));

    TempDir dir;
    prepareData(data, dir.path());
    Desktop desktop;
    if (!desktop.display()) {
        fprintf(stderr, "soak: no X display\n");
        return 2;
    }

    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::vector<Run> runs;
    bool failed = false;
    const std::string errorFile = dir.path() + "/stderr.txt";

    while (!failed && elapsed() < total) {
        Run run;
        double runStart = elapsed();
        Game game(binary, dir.path(), errorFile);
        Window w = desktop.waitForWindow(TITLE, 60);
        if (!w) {
            fprintf(stderr, "soak: no game window\n");
            return 1;
        }
        double firstStageAt = -1;
        double nextSample = 0;
        while (game.running() && elapsed() < total) {
            unsigned long key = KEYS[random() % (sizeof KEYS / sizeof KEYS[0])];
            int hold = 20 + (int)(random() % 600);
            // Enter comes after four steps up: on the menu it then confirms
            // PLAY rather than EXIT, so a run lasts; in play they are a walk.
            if (key == XK_Return) {
                for (int up = 0; up < 4; up++) {
                    desktop.tap(w, XK_w, 100);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            desktop.press(w, key);
            std::this_thread::sleep_for(std::chrono::milliseconds(hold));
            desktop.release(key);

            const std::string &out = game.output();
            if (firstStageAt < 0 && out.find(STAGE_LOADED) != std::string::npos)
                firstStageAt = elapsed();
            if (elapsed() >= nextSample) {
                nextSample = elapsed() + 2;
                long kb = game.residentKb();
                if (kb > 0 && firstStageAt >= 0 && elapsed() > firstStageAt + 5) {
                    run.samplesKb.push_back(kb);
                }
            }
        }
        if (game.running())
            desktop.tap(w, XK_Escape);
        run.exitStatus = game.waitForExit(60);
        for (size_t at = 0; (at = game.output().find(STAGE_LOADED, at)) != std::string::npos; at++)
            run.stagesStarted++;
        run.seconds = elapsed() - runStart;
        runs.push_back(run);

        std::string errors = readAll(errorFile);
        if (run.exitStatus != 0 || sanitizerReported(errors)) {
            fprintf(stderr, "soak: game ended with status %d\n%s\n", run.exitStatus, errors.c_str());
            failed = true;
        }
    }

    // Memory may settle during the first seconds of play, and freed blocks
    // wait in the sanitizer's quarantine for a while; after that a frame
    // allocates nothing. So the mean of the last quarter of the samples must
    // stay within a margin of the mean of the first quarter.
    const long marginKb = 8192;
    for (size_t r = 0; r < runs.size(); r++) {
        const Run &run = runs[r];
        size_t quarter = run.samplesKb.size() / 4;
        long first = quarter ? meanOf(run.samplesKb, 0, quarter) : 0;
        long last = quarter ? meanOf(run.samplesKb, run.samplesKb.size() - quarter, run.samplesKb.size()) : 0;
        printf("run %zu: %.0f s, %d stages started, exit %d, %zu memory samples, resident %ld kB in the first "
               "quarter of play, %ld kB in the last\n",
               r + 1, run.seconds, run.stagesStarted, run.exitStatus, run.samplesKb.size(), first, last);
        if (last - first > marginKb) {
            printf("soak: resident memory grew by %ld kB during play\n", last - first);
            failed = true;
        }
    }
    printf(failed ? "soak: FAILED\n" : "soak: passed\n");
    return failed ? 1 : 0;
}

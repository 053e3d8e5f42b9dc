#include "options.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef TREMORANT_VERSION
#define TREMORANT_VERSION "unknown"
#endif

bool optionFullscreen = false;
const char *optionRecordFile = nullptr;
const char *optionReplayFile = nullptr;
bool optionFast = false;

static const char usageText[] =
    "Usage: tremorant [OPTION]... [TOOLKIT OPTION]...\n"
    "TREMORANT II: Plums and Quinces, a 3D arcade game. Drop every quince\n"
    "into the sea before the timer runs out.\n"
    "\n"
    "Options:\n"
    "  --fullscreen     play in full screen\n"
    "  --record FILE    write the run to FILE\n"
    "  --replay FILE    play back the run in FILE, then exit\n"
    "                   (status 0: as recorded, 3: the play diverged)\n"
    "  --fast           with --replay: play back without pausing between frames\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n"
    "\n"
    "Toolkit options (GLUT), passed on as they are:\n"
    "  -display DISPLAY   the X display to open\n"
    "  -geometry WxH+X+Y  the window's size and position\n"
    "  -iconic            start iconified\n"
    "  -direct, -indirect ask for a direct or an indirect rendering context\n"
    "  -gldebug, -sync    report OpenGL errors; synchronous X calls\n"
    "\n"
    "Controls:\n"
    "  w/s or up/down     walk forward/backward; on the menu, move the highlight\n"
    "  a/d or left/right  turn a quarter turn; on the menu, change the setting\n"
    "  r (held)           run\n"
    "  space              crack weapon, standing on a hole\n"
    "  v                  next camera: first person, behind, overhead\n"
    "  z/x                camera nearer/farther\n"
    "  Enter              choose PLAY or EXIT on the menu\n"
    "  Esc                quit\n"
    "A gamepad plays as well: the D-pad or left stick as the arrows, A as space\n"
    "and Enter, X as r, Y as v, the shoulders as z and x, Start as Enter.\n";

static int badOption(const char *what, const char *option)
{
    fprintf(stderr, "tremorant: %s '%.200s%s'; see 'tremorant --help'\n", what, option,
            strlen(option) > 200 ? "..." : "");
    return 2;
}

// Takes the FILE argument that follows argv[*i]; false when there is none.
static bool takeFile(int argc, char **argv, int *i, const char **file)
{
    if (*i + 1 >= argc || argv[*i + 1][0] == '\0')
        return false;
    *i += 1;
    *file = argv[*i];
    return true;
}

int parseOptions(int *argc, char **argv)
{
    int kept = 1;
    int i = 1;
    for (; i < *argc; i++) {
        const char *arg = argv[i];
        if (strncmp(arg, "--", 2) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        if (strcmp(arg, "--") == 0) {
            i++;
            break;
        }
        if (strcmp(arg, "--help") == 0) {
            fputs(usageText, stdout);
            return 0;
        }
        if (strcmp(arg, "--version") == 0) {
            printf("tremorant %s\n", TREMORANT_VERSION);
            return 0;
        }
        if (strcmp(arg, "--fullscreen") == 0)
            optionFullscreen = true;
        else if (strcmp(arg, "--fast") == 0)
            optionFast = true;
        else if (strcmp(arg, "--record") == 0) {
            if (!takeFile(*argc, argv, &i, &optionRecordFile))
                return badOption("missing FILE after", arg);
        } else if (strcmp(arg, "--replay") == 0) {
            if (!takeFile(*argc, argv, &i, &optionReplayFile))
                return badOption("missing FILE after", arg);
        } else
            return badOption("unknown option", arg);
    }
    // Everything after "--" goes to the toolkit as it is.
    for (; i < *argc; i++)
        argv[kept++] = argv[i];
    if (optionRecordFile && optionReplayFile)
        return badOption("a run is either recorded or replayed, not both:", "--record --replay");
    if (optionFast && !optionReplayFile)
        return badOption("only a replay can go fast:", "--fast");
    argv[kept] = nullptr;
    *argc = kept;
    return OPTIONS_PLAY;
}

// Returns the absolute form of file, kept in store; file itself when that fails.
static const char *anchored(const char *file, std::string &store)
{
    if (!file)
        return file;
    std::error_code error;
    store = std::filesystem::absolute(file, error).string();
    return error ? file : store.c_str();
}

void anchorOptionFiles()
{
    static std::string record, replay;
    optionRecordFile = anchored(optionRecordFile, record);
    optionReplayFile = anchored(optionReplayFile, replay);
}

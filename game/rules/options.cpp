/*
 * Turns the command line into the option variables and leaves in argv the words meant for the
 * toolkit. parseOptions comes first: it walks the words once, checks which options go together,
 * and returns a status (0 after help or version, 2 after an error) or OPTIONS_PLAY.
 * anchorOptionFiles then makes the file names absolute, which has to happen before the program
 * changes into its data folder. placeByGeometry reads an argument list without changing it and
 * works out the window's place on the screen.
 */
#include "options.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef TREMORANT_VERSION
// Stands in when the build defines no version, so --version still prints a line.
#define TREMORANT_VERSION "unknown"
#endif

bool optionFullscreen = false;
const char *optionRecordFile = nullptr;
const char *optionReplayFile = nullptr;
const char *optionReplayName = nullptr;
const char *optionStageFile = nullptr;
const char *optionProveFile = nullptr;
const char *optionGhostFile = nullptr;
const char *optionUserDir = nullptr;
bool optionNoSave = false;
bool optionFast = false;
bool optionMute = false;
// -1 means the option was not given; 0 cannot serve for that, being a level a player may ask for.
int optionVolume = -1;
int optionMusic = -1;

// Nothing ties this text to the parser below: an option added or changed there must be changed
// here by hand.
static const char usageText[] =
    "Usage: tremorant [OPTION]... [TOOLKIT OPTION]...\n"
    "TREMORANT II: Plums and Quinces, a 3D arcade game. Drop every quince\n"
    "into the sea before the timer runs out.\n"
    "\n"
    "Options:\n"
    "  --fullscreen     play in full screen\n"
    "  --record FILE    write the run to FILE\n"
    "  --replay FILE    play back the run in FILE, then exit\n"
    "                   (status 0: as recorded, 3: the play diverged,\n"
    "                   4: stopped by Esc)\n"
    "  --stage FILE     play the stage drawn in FILE (see 'Stage files' below);\n"
    "                   PLAY on the menu starts it, and again after a loss\n"
    "  --prove FILE     look for a win of the stage in FILE with the autoplayer,\n"
    "                   without a window; with --record OUT the winning run goes\n"
    "                   to OUT, which --replay plays without FILE (status 0: won,\n"
    "                   5: no win within the bound it prints, 2: a bad file)\n"
    "  --ghost FILE     race the run in FILE: its plum is shown as a pale ghost,\n"
    "                   and PLAY starts its first stage with its seed, time and\n"
    "                   speed, so the quinces walk as they walked for it; a run\n"
    "                   that does not win that stage, or one of another stage\n"
    "                   than --stage's, is refused with one line and the game\n"
    "                   plays without a ghost (g shows and hides it)\n"
    "  --fast           with --replay: play back as fast as the rules go, drawing\n"
    "                   30 pictures a second, silent unless --volume or --music\n"
    "                   is given\n"
    "  --user-dir DIR   keep best runs and settings in DIR instead of the\n"
    "                   player's folder (see 'What is kept' below)\n"
    "  --no-save        keep nothing from this run\n"
    "  --mute           start with all sound off (m turns it on and off)\n"
    "  --volume PERCENT the level of all sound, 0 to 100 (default 100)\n"
    "  --music PERCENT  the level of the music within it, 0 to 100 (default 100)\n"
    "  -h, --help       print this help and exit\n"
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
    "  m                  sound off/on\n"
    "  g                  ghost shown/hidden\n"
    "  Enter              choose PLAY or EXIT on the menu\n"
    "  Esc                quit\n"
    "The menu's game speed 3, 2 or 1 plays 79, 57 or 44 frames a second; at 79 a\n"
    "timer second lasts a second. The game keeps that pace on every machine.\n"
    "A gamepad plays as well: the D-pad or left stick as the arrows, A as space\n"
    "and Enter, X as r, Y as v, the shoulders as z and x, Start as Enter.\n"
    "\n"
    "Stage files:\n"
    "  tremorant-stage 1          the first line, always\n"
    "  title First cut            optional, at most 60 characters\n"
    "  author Ana                 optional, at most 60 characters\n"
    "  ~~~~~~~~~~~~~~~~~~~~       then 20 rows of 20 cells, as seen from above:\n"
    "  ~~........~~~.....~~       ~ water, . grass, # box, P the plum's start,\n"
    "  ~~.......P.O#..E..~~       E a quince's start, O a hole to fire from,\n"
    "  ...                        X a crack\n"
    "  A stage has water all round, one P, one to four E, a hole beside grass,\n"
    "  and its grass in one piece. The game's web page has an editor that draws\n"
    "  stage files, proves them and shares them, with their proof, in a link.\n"
    "\n"
    "What is kept:\n"
    "  The game keeps the best run of every stage (the fastest win, as a replay\n"
    "  that --replay plays: best/stage1.replay ... best/stage9.replay, and\n"
    "  best/own-HASH.replay for a stage file) and the settings last chosen (the\n"
    "  menu's stage, time and speed, the volume and music levels, the camera)\n"
    "  in $XDG_DATA_HOME/tremorant, or ~/.local/share/tremorant when XDG_DATA_HOME\n"
    "  is not set (on Windows %APPDATA%\\Tremorant). The heads-up text and the\n"
    "  menu show a stage's best time once one is kept. --replay and --prove keep\n"
    "  nothing; an option on the command line holds for its run and is not\n"
    "  saved. A kept file that cannot be read is renamed aside and said so.\n"
    "  To start afresh, delete the folder.\n";

// Prints the one line of complaint and returns 2, which parseOptions hands straight to its caller.
// The word is cut at 200 characters, with dots to show the cut, so a huge argument cannot flood
// the line.
static int badOption(const char *what, const char *option)
{
    fprintf(stderr, "tremorant: %s '%.200s%s'; see 'tremorant --help'\n", what, option,
            strlen(option) > 200 ? "..." : "");
    return 2;
}

// Takes the FILE argument that follows argv[*i]; false when there is none.
static bool takeFile(int argc, char **argv, int *i, const char **file)
{
    // An empty word counts as missing. Any other is taken whatever it looks like: in "--record
    // --fast" the file is named --fast. *i moves on to the word taken, so the caller's loop does
    // not read it again as an option.
    if (*i + 1 >= argc || argv[*i + 1][0] == '\0')
        return false;
    *i += 1;
    *file = argv[*i];
    return true;
}

// Takes the PERCENT argument that follows argv[*i]: a whole number from 0
// to 100, without sign or blanks.
static bool takePercent(int argc, char **argv, int *i, int *percent)
{
    const char *text = nullptr;
    // The length is checked before the digits are added up, so value never passes 999 and cannot
    // overflow. "007" gives 7, while "0100" is refused for its length.
    if (!takeFile(argc, argv, i, &text) || strlen(text) > 3)
        return false;
    int value = 0;
    for (const char *c = text; *c; c++) {
        if (!isdigit((unsigned char)*c))
            return false;
        value = value * 10 + (*c - '0');
    }
    if (value > 100)
        return false;
    *percent = value;
    return true;
}

// Packs the toolkit's words together at the front of argv while it reads. For "tremorant --mute
// -iconic" it sets optionMute, leaves "tremorant -iconic" and makes *argc 2. On an early return
// *argc keeps its old value though words may already have moved, so the list is fit for use only
// after OPTIONS_PLAY.
int parseOptions(int *argc, char **argv)
{
    // argv[0], the program's name, stays where it is. kept never gets ahead of i, so writing to
    // argv[kept] cannot overwrite a word still to be read.
    int kept = 1;
    int i = 1;
    for (; i < *argc; i++) {
        const char *arg = argv[i];
        // -h is what a player types first; the toolkit has no option of that name.
        if (strcmp(arg, "-h") == 0) {
            fputs(usageText, stdout);
            return 0;
        }
        // Words with fewer than two leading dashes are kept without a check, which also carries
        // along the value after a toolkit option, such as the size after -geometry.
        if (strncmp(arg, "--", 2) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        // The separator itself is dropped; i already stands on the word after it when the copying
        // loop below takes over.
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
        else if (strcmp(arg, "--no-save") == 0)
            optionNoSave = true;
        else if (strcmp(arg, "--mute") == 0)
            optionMute = true;
        else if (strcmp(arg, "--volume") == 0 || strcmp(arg, "--music") == 0) {
            // The letter after the dashes tells the two apart, v for volume and otherwise music.
            // arg still points at the option after i has moved on, so the message names the option
            // and not its value.
            if (!takePercent(*argc, argv, &i, arg[2] == 'v' ? &optionVolume : &optionMusic))
                return badOption("a whole percent from 0 to 100 must follow", arg);
        }
        else if (strcmp(arg, "--record") == 0) {
            if (!takeFile(*argc, argv, &i, &optionRecordFile))
                return badOption("missing FILE after", arg);
        } else if (strcmp(arg, "--user-dir") == 0) {
            if (!takeFile(*argc, argv, &i, &optionUserDir))
                return badOption("missing DIR after", arg);
        } else if (strcmp(arg, "--stage") == 0 || strcmp(arg, "--prove") == 0) {
            // The same test by letter: s is --stage, otherwise it is --prove.
            if (!takeFile(*argc, argv, &i, arg[2] == 's' ? &optionStageFile : &optionProveFile))
                return badOption("missing FILE after", arg);
        } else if (strcmp(arg, "--ghost") == 0) {
            if (!takeFile(*argc, argv, &i, &optionGhostFile))
                return badOption("missing FILE after", arg);
        } else if (strcmp(arg, "--replay") == 0) {
            if (!takeFile(*argc, argv, &i, &optionReplayFile))
                return badOption("missing FILE after", arg);
            // Keeps the name as the player typed it: anchorOptionFiles later replaces
            // optionReplayFile but leaves this one alone.
            optionReplayName = optionReplayFile;
        } else
            return badOption("unknown option", arg);
    }
    // Everything after "--" goes to the toolkit as it is.
    for (; i < *argc; i++)
        argv[kept++] = argv[i];
    // The combinations are checked after all words are read, so the order in which options were
    // given makes no difference.
    if (optionRecordFile && optionReplayFile)
        return badOption("a run is either recorded or replayed, not both:", "--record --replay");
    if (optionStageFile && optionReplayFile)
        return badOption("a replay brings its own stages:", "--stage --replay");
    if (optionProveFile && (optionStageFile || optionReplayFile || optionGhostFile || optionFullscreen))
        return badOption("--prove plays no window; it takes only --record:", "--prove");
    if (optionFast && !optionReplayFile)
        return badOption("only a replay can go fast:", "--fast");
    // kept is at most the old *argc, and argv has a null entry at that index, so this stays inside
    // the array even when no word was removed.
    argv[kept] = nullptr;
    *argc = kept;
    return OPTIONS_PLAY;
}

// Returns the absolute form of file, kept in store; file itself when that fails.
static const char *anchored(const char *file, std::string &store)
{
    if (!file)
        return file;
    // With an error code passed in, absolute reports a failure through it instead of throwing, and
    // the name is then used as it was given.
    std::error_code error;
    store = std::filesystem::absolute(file, error).string();
    // The pointer is into store, so store must live, unchanged, as long as the option is used.
    return error ? file : store.c_str();
}

// Resolves each name against the working directory of this moment, so it belongs after
// parseOptions and before enterDataFolder. Options not given stay null.
void anchorOptionFiles()
{
    // Static, because the option variables point into these strings after the function has
    // returned.
    static std::string record, replay, stage, prove, ghost, user;
    optionRecordFile = anchored(optionRecordFile, record);
    optionGhostFile = anchored(optionGhostFile, ghost);
    optionUserDir = anchored(optionUserDir, user);
    optionReplayFile = anchored(optionReplayFile, replay);
    optionStageFile = anchored(optionStageFile, stage);
    optionProveFile = anchored(optionProveFile, prove);
}

// Reads a run of digits worth 0 to 32767 from *s; false when there is none
// or its value is larger.
static bool readNumber(const char **s, int *value)
{
    const char *start = *s;
    long n = 0;
    for (; isdigit((unsigned char)**s); (*s)++) {
        // The limit is tested after each digit, so n is at most 327679 here (32767 and one more
        // digit 9), which fits a long everywhere.
        n = n * 10 + (**s - '0');
        if (n > 32767)
            return false;
    }
    *value = (int)n;
    // An unmoved pointer means there was no digit. This tells a missing number from a written 0.
    return *s != start;
}

// Reads an offset, "+N" or "-N", from *s; *fromEnd tells which.
static bool readOffset(const char **s, int *value, bool *fromEnd)
{
    if (**s != '+' && **s != '-')
        return false;
    *fromEnd = **s == '-';
    (*s)++;
    // The sign is reported apart from the number because "-0" and "+0" differ: the first puts the
    // window against the far edge, the second against the near one.
    return readNumber(s, value);
}

// Applies an X geometry, [=][WxH][{+-}X[{+-}Y]], to place. Nothing changes
// unless the whole text is such a geometry.
static WindowPlace applyGeometry(const char *g, WindowPlace place, int screenWidth, int screenHeight)
{
    // All reading goes into this copy, so each early return of place hands back the caller's
    // values untouched, even when half the text was good.
    WindowPlace read = place;
    bool sized = false, placedX = false, placedY = false, rightX = false, bottomY = false;
    if (*g == '=')
        g++;
    if (isdigit((unsigned char)*g)) {
        if (!readNumber(&g, &read.width) || (*g != 'x' && *g != 'X'))
            return place;
        g++;
        // A width or height of 0 is refused, while an offset of 0 is allowed.
        if (!readNumber(&g, &read.height) || read.width == 0 || read.height == 0)
            return place;
        sized = true;
    }
    if (*g == '+' || *g == '-') {
        if (!readOffset(&g, &read.x, &rightX))
            return place;
        placedX = true;
        // Y is read only after an X. With X alone, the Y of the given place stays.
        if (*g == '+' || *g == '-') {
            if (!readOffset(&g, &read.y, &bottomY))
                return place;
            placedY = true;
        }
    }
    // Refuses leftover text, as in "800x600abc", and text that gave neither size nor offset, such
    // as an empty one or a lone "=".
    if (*g != '\0' || !(sized || placedX))
        return place;
    // Far-edge offsets need the final size, so they are worked out last. On a screen 1920 wide,
    // "800x600-10+0" gives x = 1920 - 800 - 10 = 1110. Without a size in the text, the width of
    // the given place is used.
    if (placedX && rightX)
        read.x = screenWidth - read.width - read.x;
    if (placedY && bottomY)
        read.y = screenHeight - read.height - read.y;
    return read;
}

// When -geometry is given more than once the last one counts, and if that one is malformed the
// place is returned unchanged, without going back to an earlier one. A -geometry with no word
// after it is passed over.
WindowPlace placeByGeometry(int argc, char *const *argv, WindowPlace place, int screenWidth, int screenHeight)
{
    const char *geometry = nullptr;
    // Read as the toolkit reads them: -display takes the word after it too.
    for (int i = 1; i + 1 < argc; i++) {
        if (strcmp(argv[i], "-geometry") == 0)
            geometry = argv[++i];
        else if (strcmp(argv[i], "-display") == 0)
            i++;
    }
    return geometry ? applyGeometry(geometry, place, screenWidth, screenHeight) : place;
}

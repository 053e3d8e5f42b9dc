#include "gamepad.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "holds.h"

namespace {

struct Pad {
    SDL_GameController *controller;
    SDL_JoystickID id;
    unsigned held;        // the flags this pad holds, bit f for KeyFlag f
    bool stick[4];        // the left stick engaged up, down, left, right
};

// The south button is space, the crack, and Enter, which confirms on the
// menu; play reads no Enter and the menu no space. A press carried from the
// menu into play does not crack: the crack's edge detection sees it in the
// first play frame and waits for a release.
const struct {
    SDL_GameControllerButton button;
    KeyFlag flag;
} buttonLayout[] = {
    {SDL_CONTROLLER_BUTTON_A, FLAG_SPACE},
    {SDL_CONTROLLER_BUTTON_A, FLAG_ENTER},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, FLAG_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, FLAG_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, FLAG_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, FLAG_RIGHT},
    {SDL_CONTROLLER_BUTTON_X, FLAG_RUN},
    {SDL_CONTROLLER_BUTTON_Y, FLAG_V},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, FLAG_Z},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, FLAG_X},
    {SDL_CONTROLLER_BUTTON_START, FLAG_ENTER},
};

// The stick's four directions, in the order of Pad::stick.
const KeyFlag stickFlags[4] = {FLAG_UP, FLAG_DOWN, FLAG_LEFT, FLAG_RIGHT};

const char databaseFile[] = "gamecontrollerdb.txt";
// Real mapping lines are a few hundred bytes, the whole database well under
// a megabyte.
const int DATABASE_LINE_MAX = 4096;
const long DATABASE_SIZE_MAX = 8L << 20;

bool padsOn = false;
Pad pads[PAD_SLOTS];

int deviceOfSlot(int slot)
{
    return DEVICE_KEYBOARD + 1 + slot;
}

// ---- The controller database ----

// Lines for other platforms are left out, as SDL's own file loader does.
bool forThisPlatform(const char *line)
{
    const char *field = strstr(line, "platform:");
    if (!field)
        return true;
    field += strlen("platform:");
    const char *platform = SDL_GetPlatform();
    size_t length = strlen(platform);
    return strncmp(field, platform, length) == 0 && (field[length] == ',' || field[length] == '\0');
}

void reportDatabaseLine(const char *file, int number, const char *problem)
{
    fprintf(stderr, "tremorant: %.400s line %d: %.200s; line skipped\n", file, number, problem);
}

// SDL takes any text before the first comma for a GUID; a line that does not
// start with one would map no pad at all.
bool startsWithGuid(const char *line)
{
    return strspn(line, "0123456789abcdefABCDEF") == 32 && line[32] == ',';
}

void addDatabaseLine(const char *file, int number, const char *line)
{
    if (line[0] == '\0' || line[0] == '#' || !forThisPlatform(line))
        return;
    if (!startsWithGuid(line))
        reportDatabaseLine(file, number, "no GUID of 32 hexadecimal digits before the first comma");
    else if (SDL_GameControllerAddMapping(line) < 0)
        reportDatabaseLine(file, number, SDL_GetError());
}

// Reads one line of at most DATABASE_LINE_MAX - 1 bytes into line, without
// its line end. Returns false at the end of the file; sets *damaged when the
// line is longer or holds a control character.
bool readDatabaseLine(FILE *file, char *line, const char **damaged)
{
    int length = 0;
    int c;
    *damaged = nullptr;
    while ((c = getc(file)) != EOF && c != '\n') {
        if (c == '\r')
            continue;
        if (c < ' ' && c != '\t')
            *damaged = "control character in the line";
        else if (length == DATABASE_LINE_MAX - 1)
            *damaged = "line too long";
        else
            line[length++] = (char)c;
    }
    line[length] = '\0';
    return c != EOF || length > 0 || *damaged;
}

// The size of a file that can be measured, or -1.
long fileSize(FILE *file)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = ftell(file);
    return fseek(file, 0, SEEK_SET) == 0 ? size : -1;
}

// Reads the database at path, which the messages name; a missing file is
// no fault.
void loadDatabase(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return;
    long size = fileSize(file);
    if (size < 0 || size > DATABASE_SIZE_MAX) {
        fprintf(stderr, "tremorant: %.400s is not a file of at most %ld bytes; not read\n", path, DATABASE_SIZE_MAX);
        fclose(file);
        return;
    }
    static char line[DATABASE_LINE_MAX];
    const char *damaged;
    for (int number = 1; readDatabaseLine(file, line, &damaged); number++) {
        if (damaged)
            reportDatabaseLine(path, number, damaged);
        else
            addDatabaseLine(path, number, line);
    }
    fclose(file);
}

// The player's own database, which an installed game's data folder (the
// system's) cannot hold: $XDG_CONFIG_HOME/tremorant/, or ~/.config/tremorant/
// where that variable is unset or not an absolute path. Empty without a home.
std::string userDatabasePath()
{
    const char *config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/tremorant/" + databaseFile;
    const char *home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/tremorant/" + databaseFile;
    return "";
}

// ---- Plugging and unplugging ----

void letGoOfSlot(int slot)
{
    releaseDevice(deviceOfSlot(slot));
    if (pads[slot].controller)
        SDL_GameControllerClose(pads[slot].controller);
    pads[slot] = Pad();
}

void openPad(int deviceIndex)
{
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    int empty = -1;
    for (int slot = 0; slot < PAD_SLOTS; slot++) {
        if (pads[slot].controller && pads[slot].id == id)
            return;
        if (!pads[slot].controller && empty < 0)
            empty = slot;
    }
    if (empty < 0)
        return;
    SDL_GameController *controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    pads[empty] = Pad();
    pads[empty].controller = controller;
    pads[empty].id = id;
}

void closePad(SDL_JoystickID id)
{
    for (int slot = 0; slot < PAD_SLOTS; slot++) {
        if (pads[slot].controller && pads[slot].id == id)
            letGoOfSlot(slot);
    }
}

void handlePlugging()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED)
            openPad(event.cdevice.which);
        else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
            closePad(event.cdevice.which);
    }
}

// ---- Reading a pad ----

// A stick direction engages at STICK_PRESS and lets go below STICK_RELEASE.
bool stickEngaged(bool engaged, int amount)
{
    return engaged ? amount >= STICK_RELEASE : amount >= STICK_PRESS;
}

unsigned readStick(Pad &pad)
{
    int x = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX);
    int y = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY);
    const int amounts[4] = {-y, y, -x, x};
    unsigned held = 0;
    for (int d = 0; d < 4; d++) {
        pad.stick[d] = stickEngaged(pad.stick[d], amounts[d]);
        if (pad.stick[d])
            held |= 1u << stickFlags[d];
    }
    return held;
}

void readPad(int slot)
{
    Pad &pad = pads[slot];
    unsigned held = readStick(pad);
    for (const auto &entry : buttonLayout) {
        if (SDL_GameControllerGetButton(pad.controller, entry.button))
            held |= 1u << entry.flag;
    }
    for (int flag = 0; flag < KEY_FLAG_COUNT; flag++) {
        unsigned bit = 1u << flag;
        if ((held ^ pad.held) & bit)
            holdKeyFlag(deviceOfSlot(slot), (KeyFlag)flag, (held & bit) != 0);
    }
    pad.held = held;
}

} // namespace

void gamepadOpen()
{
    if (padsOn)
        return;
    // The game ends on Ctrl+C as it always did: SDL is not to catch it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    padsOn = true;
    // Read last, the player's lines win over the data folder's.
    loadDatabase(databaseFile);
    std::string user = userDatabasePath();
    if (!user.empty())
        loadDatabase(user.c_str());
}

void gamepadPoll()
{
    if (!padsOn)
        return;
    handlePlugging();
    for (int slot = 0; slot < PAD_SLOTS; slot++) {
        if (pads[slot].controller && !SDL_GameControllerGetAttached(pads[slot].controller))
            letGoOfSlot(slot);
        if (pads[slot].controller)
            readPad(slot);
    }
}

void gamepadClose()
{
    if (!padsOn)
        return;
    for (int slot = 0; slot < PAD_SLOTS; slot++)
        letGoOfSlot(slot);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsOn = false;
}

int gamepadCount()
{
    int count = 0;
    for (const Pad &pad : pads)
        count += pad.controller != nullptr;
    return count;
}

#include "gamepad.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "holds.h"
#include "pad_layout.h"

namespace {

struct Pad {
    SDL_GameController *controller;
    SDL_JoystickID id;
    PadHolds holds;
};

// SDL's names of the logical buttons. Its triggers are axes, which hold
// nothing.
const struct {
    SDL_GameControllerButton sdl;
    PadButton button;
} sdlButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_SOUTH},
    {SDL_CONTROLLER_BUTTON_B, PAD_EAST},
    {SDL_CONTROLLER_BUTTON_X, PAD_WEST},
    {SDL_CONTROLLER_BUTTON_Y, PAD_NORTH},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_STICK_PRESS},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_STICK_PRESS},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_GUIDE, PAD_HOME},
};

const char databaseFile[] = "gamecontrollerdb.txt";
// Real mapping lines are a few hundred bytes, the whole database well under
// a megabyte.
const int DATABASE_LINE_MAX = 4096;
const long DATABASE_SIZE_MAX = 8L << 20;

bool padsOn = false;
Pad pads[PAD_SLOTS];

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
    releaseDevice(deviceOfPadSlot(slot));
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

PadReading readingOf(SDL_GameController *controller)
{
    PadReading reading;
    for (const auto &entry : sdlButtons) {
        if (SDL_GameControllerGetButton(controller, entry.sdl))
            reading.buttons |= 1u << entry.button;
    }
    reading.stickX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    reading.stickY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    return reading;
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
            applyPadReading(slot, pads[slot].holds, readingOf(pads[slot].controller));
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

/*
 * Gives the pad tests a real GLUT window and joysticks that exist only inside SDL. A global
 * GoogleTest environment, registered during static initialisation, creates the window, prepares a
 * temporary data folder and starts the game once before the first test. Tests then set buttons and
 * axes on a VirtualPad and call frame(), which runs mainRender directly instead of through GLUT's
 * loop.
 */
#include "pad_support.h"

#include <GL/glut.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "frame.h"
#include "gamepad.h"
#include "glm_context.h"
#include "island.h"
#include "state.h"

void releaseCurrentContext();  // gl/gl_context.cpp

namespace fs = std::filesystem;

namespace {

// GLUT wants a display callback for its window; the tests draw by calling mainRender themselves.
void drawNothing()
{
}

const char *const worldTextures[] = {"watertile.bmp", "grass.bmp", "crack.bmp", "hole.bmp",
                                     "lado1.bmp",     "lado2.bmp", "lado3.bmp", "lado4.bmp"};

// The committed data, but for the world textures, which are drawn again into
// the texture object every time they are selected: small grey ones keep the
// frames cheap, and so does a small window (the game lays everything out
// from windowWidth and windowHeight). The folder stays the working
// directory of the tests.
class PadGameWindow : public ::testing::Environment {
public:
    void SetUp() override
    {
        int argc = 1;
        char name[] = "test_pad";
        char *argv[] = {name, nullptr};
        glutInit(&argc, argv);
        windowWidth = 220;
        windowHeight = 165;
        glutInitDisplayMode(GLUT_SINGLE | GLUT_RGB | GLUT_DEPTH);
        glutInitWindowSize(windowWidth, windowHeight);
        glutInitWindowPosition(windowXPos, windowYPos);
        mainWindowId = glutCreateWindow("TREMORANT II: Plums and Quinces");
        glutDisplayFunc(drawNothing);
        keepDriverLoaded();

        data_ = new TempDir;
        fs::copy(fs::path(PROJECT_SOURCE_DIR_PATH) / "data", data_->path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Has to follow the copy, which overwrites existing files and would put the full textures
        // back.
        for (const char *texture : worldTextures)
            writeMapPixels(texture, std::vector<unsigned char>(GRID_SIZE * GRID_SIZE, 128));
        ::testing::internal::CaptureStdout();
        gamepadOpen();
        mainInit();
        ::testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        gamepadClose();
        delete data_;
        data_ = nullptr;
        releaseCurrentContext();
    }

private:
    // Created in SetUp because the environment object itself is constructed before main runs.
    TempDir *data_ = nullptr;
};

::testing::Environment *const padGameWindow = ::testing::AddGlobalTestEnvironment(new PadGameWindow);

// The result keeps the name pointer, so the string must outlive the attach call.
SDL_VirtualJoystickDesc description(SDL_JoystickType type, const char *name)
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = (Uint16)type;
    desc.name = name;
    // A controller gets every standard button and axis, so SDL's enum values work as indices;
    // other types accept buttons 0 to 7 and axes 0 and 1.
    if (type == SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    } else {
        desc.naxes = 2;
        desc.nbuttons = 8;
    }
    return desc;
}

// Instance IDs stay fixed while device indices shift: with pads at 0 and 1, detaching the first
// moves the second to 0. Returns -1 if the device is gone.
int deviceIndexOf(SDL_JoystickID id)
{
    for (int index = 0; index < SDL_NumJoysticks(); index++) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id)
            return index;
    }
    return -1;
}

} // namespace

void frame()
{
    mainRender();
}

void frames(int n)
{
    for (int f = 0; f < n; f++)
        mainRender();
}

VirtualPad::VirtualPad() : VirtualPad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Virtual Pad")
{
}

VirtualPad::VirtualPad(SDL_JoystickType type, const char *name)
{
    SDL_VirtualJoystickDesc desc = description(type, name);
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        throw std::runtime_error(std::string("no virtual joystick: ") + SDL_GetError());
    joystick_ = SDL_JoystickOpen(index);
    if (!joystick_)
        throw std::runtime_error(std::string("virtual joystick not opened: ") + SDL_GetError());
    // Kept because unplug() needs the ID after closing the joystick.
    id_ = SDL_JoystickInstanceID(joystick_);
}

VirtualPad::~VirtualPad()
{
    unplug();
}

void VirtualPad::press(int button)
{
    // SDL applies the new state at its next joystick update, so a test runs a frame before
    // checking it.
    SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
}

void VirtualPad::release(int button)
{
    SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED);
}

void VirtualPad::stick(int x, int y)
{
    axis(SDL_CONTROLLER_AXIS_LEFTX, x);
    axis(SDL_CONTROLLER_AXIS_LEFTY, y);
}

void VirtualPad::axis(SDL_GameControllerAxis axis, int value)
{
    // The value must fit 16 bits: 32768 would wrap to -32768, the opposite end.
    SDL_JoystickSetVirtualAxis(joystick_, axis, (Sint16)value);
}

void VirtualPad::unplug()
{
    // Lets the destructor run after an explicit unplug().
    if (!joystick_)
        return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    int index = deviceIndexOf(id_);
    if (index >= 0)
        SDL_JoystickDetachVirtual(index);
}

std::string VirtualPad::guid() const
{
    // 32 hexadecimal digits and the terminator; call this before unplug() clears joystick_.
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof text);
    return text;
}

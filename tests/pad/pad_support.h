// Support of the gamepad tests: one small game window for the whole test
// program, started as the game starts (the committed data, the controller
// layer open), and pads plugged in and played through SDL's virtual joysticks.
#ifndef TEST_PAD_SUPPORT_H
#define TEST_PAD_SUPPORT_H

#include <SDL2/SDL.h>
#include <string>

// The game's own frame: the display callback, pad poll first.
void frame();
void frames(int n);

// A pad plugged in while it lives (unplugged by unplug() or at the end),
// typed as a game controller, so that SDL gives it the standard layout. Its
// buttons and axes are those of SDL_GameControllerButton and _Axis.
class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad &) = delete;
    VirtualPad &operator=(const VirtualPad &) = delete;

    // A button by its number: for a game controller, its SDL_GameControllerButton.
    void press(int button);
    void release(int button);
    // The left stick, each axis from -32768 to 32767; y grows downward.
    void stick(int x, int y);
    void axis(SDL_GameControllerAxis axis, int value);
    void unplug();
    std::string guid() const;

protected:
    // A joystick of the given type and name; its GUID follows from both.
    VirtualPad(SDL_JoystickType type, const char *name);

private:
    SDL_Joystick *joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

// A joystick SDL knows no layout of until a mapping names its GUID: eight
// buttons, two axes.
class UnknownPad : public VirtualPad {
public:
    explicit UnknownPad(const char *name) : VirtualPad(SDL_JOYSTICK_TYPE_UNKNOWN, name) {}
};

#endif

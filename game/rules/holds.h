// Key flags held by several input devices at once: the keyboard, the
// gamepads and a page's touch controls. A flag goes up when a device presses it and comes down only when
// no device holds it any more, so letting go of a key leaves a pad's hold
// alone and the other way round. The rules read the flags alone.
#ifndef TREMORANT_HOLDS_H
#define TREMORANT_HOLDS_H

// The key flags a device can hold, one each.
enum KeyFlag {
    FLAG_UP,     // upPressed
    FLAG_DOWN,   // downPressed
    FLAG_LEFT,   // leftPressed
    FLAG_RIGHT,  // rightPressed
    FLAG_RUN,    // running
    FLAG_SPACE,  // spacePressed
    FLAG_V,      // vPressed
    FLAG_Z,      // zPressed
    FLAG_X,      // xPressed
    FLAG_ENTER,  // enterPressed
    KEY_FLAG_COUNT
};

// Device numbers: the keyboard, one per gamepad slot, then the touch controls.
enum { DEVICE_KEYBOARD = 0, PAD_SLOTS = 8, DEVICE_TOUCH = 1 + PAD_SLOTS, DEVICE_COUNT = 2 + PAD_SLOTS };

// One bit per device (bit d for device d) for each flag: who holds it.
extern unsigned keyHolders[KEY_FLAG_COUNT];

// The device presses (down) or lets go of the flag. A press raises the flag
// even when another device already holds it, since the rules may have
// cleared it after that device's press: it is a new press. Letting go
// clears the flag only when no other device holds it.
void holdKeyFlag(int device, KeyFlag flag, bool down);

// The device lets go of every flag it holds (a pad unplugged, the page
// losing the focus).
void releaseDevice(int device);

#endif

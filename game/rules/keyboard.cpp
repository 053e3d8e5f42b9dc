#include "keyboard.h"

#include <cstdlib>

#include "state.h"

// The toolkit's codes of the arrow keys.
enum { KEY_LEFT_ARROW = 100, KEY_UP_ARROW = 101, KEY_RIGHT_ARROW = 102, KEY_DOWN_ARROW = 103 };
enum { KEY_ENTER = 13, KEY_ESCAPE = 27 };

// Sets the flag of a character key; unlisted keys, capital letters among them, are ignored.
static void setCharacterKey(unsigned char key, bool down)
{
    switch (key) {
    case 'w': upPressed = down; break;
    case 's': downPressed = down; break;
    case 'a': leftPressed = down; break;
    case 'd': rightPressed = down; break;
    case 'r': running = down; break;
    case ' ': spacePressed = down; break;
    case 'v': vPressed = down; break;
    case 'z': zPressed = down; break;
    case 'x': xPressed = down; break;
    case KEY_ENTER: enterPressed = down; break;
    default: break;
    }
}

static void setSpecialKey(int key, bool down)
{
    switch (key) {
    case KEY_UP_ARROW: upPressed = down; break;
    case KEY_DOWN_ARROW: downPressed = down; break;
    case KEY_LEFT_ARROW: leftPressed = down; break;
    case KEY_RIGHT_ARROW: rightPressed = down; break;
    default: break;
    }
}

void onKeyDown(unsigned char key, int, int)
{
    setCharacterKey(key, true);
}

// A letter let go while Shift is held is released as its capital: it still
// releases the lower-case key, or the player would walk on after letting go.
// Capital presses stay ignored, so Caps Lock does not play.
void onKeyUp(unsigned char key, int, int)
{
    if (key == KEY_ESCAPE)
        exit(0);
    if (key >= 'A' && key <= 'Z')
        key = (unsigned char)(key - 'A' + 'a');
    setCharacterKey(key, false);
}

void specialInputDown(int key, int, int)
{
    setSpecialKey(key, true);
}

void specialInputUp(int key, int, int)
{
    setSpecialKey(key, false);
}

// A key counts as pressed in one frame only: the first that finds it down
// after a frame that found it up.
static void menuEdge(bool *pressed, bool *flag)
{
    if (*pressed) {
        if (*flag)
            *pressed = false;
        *flag = true;
    } else {
        *flag = false;
    }
}

void keyFlags()
{
    menuEdge(&upPressed, &upFlag);
    menuEdge(&leftPressed, &leftFlag);
    menuEdge(&rightPressed, &rightFlag);
    menuEdge(&downPressed, &downFlag);
    menuEdge(&enterPressed, &enterFlag);
}

bool keyOneShot(bool pressed, bool *flag)
{
    if (pressed) {
        bool act = *flag;
        *flag = false;
        return act;
    }
    *flag = true;
    return false;
}

#include "keyboard.h"

#include "holds.h"
#include "state.h"

// The toolkit's codes of the arrow keys.
enum { KEY_LEFT_ARROW = 100, KEY_UP_ARROW = 101, KEY_RIGHT_ARROW = 102, KEY_DOWN_ARROW = 103 };
enum { KEY_ENTER = 13 };

// The flag of a character key, or KEY_FLAG_COUNT for unlisted keys, capital
// letters among them, which are ignored.
static KeyFlag characterKeyFlag(unsigned char key)
{
    switch (key) {
    case 'w': return FLAG_UP;
    case 's': return FLAG_DOWN;
    case 'a': return FLAG_LEFT;
    case 'd': return FLAG_RIGHT;
    case 'r': return FLAG_RUN;
    case ' ': return FLAG_SPACE;
    case 'v': return FLAG_V;
    case 'z': return FLAG_Z;
    case 'x': return FLAG_X;
    case KEY_ENTER: return FLAG_ENTER;
    default: return KEY_FLAG_COUNT;
    }
}

static KeyFlag specialKeyFlag(int key)
{
    switch (key) {
    case KEY_UP_ARROW: return FLAG_UP;
    case KEY_DOWN_ARROW: return FLAG_DOWN;
    case KEY_LEFT_ARROW: return FLAG_LEFT;
    case KEY_RIGHT_ARROW: return FLAG_RIGHT;
    default: return KEY_FLAG_COUNT;
    }
}

// The keyboard is one device: a letter and the arrow of one direction share
// the keyboard's hold of their flag, so releasing either lets go of it.
static void setCharacterKey(unsigned char key, bool down)
{
    holdKeyFlag(DEVICE_KEYBOARD, characterKeyFlag(key), down);
}

static void setSpecialKey(int key, bool down)
{
    holdKeyFlag(DEVICE_KEYBOARD, specialKeyFlag(key), down);
}

void onKeyDown(unsigned char key, int, int)
{
    setCharacterKey(key, true);
}

// A letter let go while Shift is held is released as its capital: it still
// releases the lower-case key, or the player would walk on after letting go.
// Capital presses stay ignored, so Caps Lock does not play. Esc, which ends
// the program, is the window's business (quitGame, replay.h).
void onKeyUp(unsigned char key, int, int)
{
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

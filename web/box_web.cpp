// A page's message box: the text is on the error stream already, which the
// page shows under the game; the page also says it in a box of its own.
#include "platform_system.h"

#include <emscripten.h>

void systemMessageBox(const char *text, const char *title)
{
    EM_ASM({
        if (Module.showMessage)
            Module.showMessage(UTF8ToString($0), UTF8ToString($1));
    }, text, title);
}

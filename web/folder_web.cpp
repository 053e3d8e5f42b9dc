// The page's player's folder: the browser's IndexedDB as emscripten's IDBFS,
// mounted at /user and read in whole by the page before the program starts.
// Every file written whole is then synced out to the browser, so that it is
// there at the next visit. Where the browser keeps nothing (IndexedDB
// unavailable, as in some private windows) there is no folder: the game says
// so in its one line and plays on without keeping.
#include "platform.h"
#include "platform_system.h"

#include <emscripten.h>

std::string platformUserFolder()
{
    return EM_ASM_INT({ return Module.userFolderKept ? 1 : 0; }) != 0 ? "/user" : "";
}

bool platformWriteWhole(const std::string &path, const std::string &text, std::string *error)
{
    if (!systemWriteWhole(path, text, error))
        return false;
    EM_ASM({
        if (Module.userFolderWritten)
            Module.userFolderWritten();
    });
    return true;
}

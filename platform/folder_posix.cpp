// The player's folder on Linux and other POSIX desktops (the page keeps its
// own in the browser: web/folder_web.cpp).
#include "platform.h"
#include "platform_system.h"

#include <cstdlib>

std::string platformUserFolder()
{
    const char *data = getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/tremorant";
    const char *home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/tremorant";
    return "";
}

bool platformWriteWhole(const std::string &path, const std::string &text, std::string *error)
{
    return systemWriteWhole(path, text, error);
}

/*
 * Finds a folder holding game files and makes it the working directory. The current directory is
 * tried first, then the candidates derived from the executable's path and the build's places, in
 * order; the first that can be entered ends the search, and if none can, the error message lists
 * what was tried.
 */
#include "datafolder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// The build names the places it knows of; one it leaves out is not tried.
#ifndef TREMORANT_DATA_FROM_BINDIR
#define TREMORANT_DATA_FROM_BINDIR ""
#endif
#ifndef TREMORANT_INSTALL_DATADIR
#define TREMORANT_INSTALL_DATADIR ""
#endif
#ifndef TREMORANT_BUILD_DIR
#define TREMORANT_BUILD_DIR ""
#endif
#ifndef TREMORANT_SOURCE_DATADIR
#define TREMORANT_SOURCE_DATADIR ""
#endif

const DataPlaces builtInDataPlaces = {TREMORANT_DATA_FROM_BINDIR, TREMORANT_INSTALL_DATADIR, TREMORANT_BUILD_DIR,
                                      TREMORANT_SOURCE_DATADIR};

const char *const gameFileNames[] = {
    "watertile.bmp", "grass.bmp", "crack.bmp", "hole.bmp", "lado1.bmp", "lado2.bmp", "lado3.bmp", "lado4.bmp",
    "ball.obj", "qmark.obj", "ball2.obj", "arm.obj", "arm2.obj",
    "lowerGrid1.bmp", "lowerGrid2.bmp", "lowerGrid3.bmp", "lowerGrid4.bmp", "lowerGrid5.bmp",
    "lowerGrid6.bmp", "lowerGrid7.bmp", "lowerGrid8.bmp", "lowerGrid9.bmp",
    "upperGrid1.bmp", "upperGrid2.bmp", "upperGrid3.bmp", "upperGrid4.bmp", "upperGrid5.bmp",
    "upperGrid6.bmp", "upperGrid7.bmp", "upperGrid8.bmp", "upperGrid9.bmp",
};
const int gameFileCount = sizeof gameFileNames / sizeof gameFileNames[0];

// One listed name is enough, so an incomplete folder counts too. Links are not followed: a link
// whose target is gone still counts as present.
bool holdsGameFiles(const std::string &folder)
{
    for (int n = 0; n < gameFileCount; n++) {
        std::error_code error;
        if (fs::symlink_status(fs::path(folder) / gameFileNames[n], error).type() != fs::file_type::not_found &&
            !error)
            return true;
    }
    return false;
}

std::vector<std::string> dataFolderCandidates(const std::string &executable, const DataPlaces &places)
{
    std::vector<std::string> folders;
    fs::path binDir = fs::path(executable).parent_path();
    // With the executable /opt/game/bin/play and the place ../share, the candidate is
    // /opt/game/share.
    if (!executable.empty() && !places.fromExecutable.empty())
        folders.push_back((binDir / places.fromExecutable).lexically_normal().string());
    if (!places.installed.empty())
        folders.push_back(places.installed);
    // The source data is offered only to an executable lying directly in the build folder. The
    // paths are compared as text, so links are not resolved and a trailing slash on buildTree
    // would prevent a match.
    if (!executable.empty() && !places.buildTree.empty() && !places.sourceData.empty() &&
        binDir.lexically_normal() == fs::path(places.buildTree).lexically_normal())
        folders.push_back(places.sourceData);
    return folders;
}

bool enterDataFolder(const std::string &executable, const DataPlaces &places)
{
    if (holdsGameFiles("."))
        return true;
    std::error_code error;
    std::string tried = fs::current_path(error).string();
    if (error)
        tried = "the working directory";
    for (const std::string &folder : dataFolderCandidates(executable, places)) {
        if (holdsGameFiles(folder)) {
            // A folder that cannot be entered is noted as tried, and the search goes on.
            fs::current_path(folder, error);
            if (!error)
                return true;
        }
        tried += ", " + folder;
    }
    fprintf(stderr, "tremorant: no game data in %s; install the game or start it in its data folder\n",
            tried.c_str());
    return false;
}

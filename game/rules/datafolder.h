// Where the game's data files are. The game opens every file by a relative
// name, so it must run in the folder that holds them; started anywhere else,
// it changes into its data folder before anything is read.
//
// The working directory is used as it is when it holds an entry (a file, a
// folder or a link, even a broken or unreadable one) with one of the names
// the program itself opens: the eight world textures, the five models or
// the eighteen stage maps (not the optional controller database, which a
// user may keep anywhere). So a damaged or partial data folder behaves as
// it always did. Otherwise the first of these folders that holds such an
// entry is used:
//   1. the data folder relative to the executable (moved prefixes work);
//   2. the data folder of the install prefix the program was built for;
//   3. for the executable in the build tree, the source tree's data/.
// The Windows build knows only the first, data\ beside the exe: the other
// two are paths of the machine that built it.
#ifndef TREMORANT_DATAFOLDER_H
#define TREMORANT_DATAFOLDER_H

#include <string>
#include <vector>

// The places the program knows of, fixed when it is built.
struct DataPlaces {
    std::string fromExecutable; // relative to the executable's folder
    std::string installed;      // absolute
    std::string buildTree;      // the folder the build writes the executable to
    std::string sourceData;     // the source tree's data/
};
extern const DataPlaces builtInDataPlaces;

// Every name the program opens itself; the models name their own material
// libraries and maps, so those are not among them.
extern const char *const gameFileNames[];
extern const int gameFileCount;

// Whether the folder holds an entry named as one of the program's files.
bool holdsGameFiles(const std::string &folder);

// The folders to try after the working directory, in order, for the
// executable at this absolute path (empty when unknown).
std::vector<std::string> dataFolderCandidates(const std::string &executable, const DataPlaces &places);

// Leaves the working directory as it is or changes into the first candidate
// that holds the game's files. When none does, prints one line naming every
// folder tried on the error stream and returns false. Called by main before
// anything is read or any window opens; prints nothing when it succeeds.
bool enterDataFolder(const std::string &executable, const DataPlaces &places);

#endif

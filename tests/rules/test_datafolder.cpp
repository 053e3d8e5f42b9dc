// Finding the data folder: the working directory when it holds any file the
// program opens, else the folder beside the executable, the install path, and
// for a build-tree executable the source tree's data/; one error line when
// none holds the data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafolder.h"
#include "island.h"

namespace fs = std::filesystem;

namespace {

// A bare file name such as "grass.bmp" has an empty parent path, so nothing is created for it;
// "cwd/grass.bmp" gives "cwd".
void makeParent(const std::string &path)
{
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty())
        fs::create_directories(parent);
}

// Entries made under the test's folder: "d/" a folder, "l>" a broken link,
// anything else a file of one line.
void make(const std::string &entry)
{
    // The last character picks the kind of entry, so an entry must not be empty: back() on an
    // empty string is undefined.
    if (entry.back() == '/') {
        fs::create_directories(entry);
    } else if (entry.back() == '>') {
        std::string link = entry.substr(0, entry.size() - 1);
        makeParent(link);
        // A relative target is looked up beside the link, where the cases make no "nowhere", so
        // the link stays broken.
        fs::create_symlink("nowhere", link);
    } else {
        makeParent(entry);
        std::ofstream(entry).put('\n');
    }
}

// Each case needs an entry in "cwd", since the test enters that folder and fs::current_path throws
// when it is missing.
struct Case {
    const char *what;
    std::vector<std::string> entries;
    const char *executable; // under the test's folder; "" unknown
    const char *expected;   // the folder used, under the test's folder; null: none
};

TEST(DataFolder, WorkingDirectoryFirstThenBesideTheExecutableThenInstalledThenSourceTree)
{
    const std::vector<Case> cases = {
        {"working directory with a texture", {"cwd/grass.bmp", "prefix/share/tremorant/grass.bmp"},
         "prefix/bin/tremorant", "cwd"},
        {"a broken link counts", {"cwd/ball.obj>", "prefix/share/tremorant/ball.obj"}, "prefix/bin/tremorant", "cwd"},
        {"a folder named as a stage map counts", {"cwd/upperGrid9.bmp/", "installed/arm2.obj"},
         "prefix/bin/tremorant", "cwd"},
        {"files the models name do not count", {"cwd/ball.mtl", "cwd/plum.tga", "cwd/notes.txt",
         "prefix/share/tremorant/lado4.bmp"}, "prefix/bin/tremorant", "prefix/share/tremorant"},
        {"beside the executable before the install path", {"cwd/", "prefix/share/tremorant/hole.bmp",
         "installed/hole.bmp"}, "prefix/bin/tremorant", "prefix/share/tremorant"},
        {"install path when the prefix has none", {"cwd/", "prefix/share/tremorant/", "installed/qmark.obj"},
         "prefix/bin/tremorant", "installed"},
        {"install path when the executable is unknown", {"cwd/", "installed/lowerGrid1.bmp"}, "", "installed"},
        {"source data for the build tree's executable", {"cwd/", "source/data/watertile.bmp"}, "build/tremorant",
         "source/data"},
        {"install path before the source data", {"cwd/", "installed/crack.bmp", "source/data/crack.bmp"},
         "build/tremorant", "installed"},
        {"no source data for an executable elsewhere", {"cwd/", "source/data/watertile.bmp"},
         "prefix/bin/tremorant", nullptr},
        {"nothing anywhere", {"cwd/", "prefix/share/tremorant/"}, "build/tremorant", nullptr},
    };
    for (const Case &c : cases) {
        // A new folder for each case keeps one case's files from being found by the next. The
        // relative entries and "cwd" below rely on it being the working directory.
        TempDir top;
        for (const std::string &entry : c.entries)
            make(entry);
        const std::string t = top.path() + "/";
        // The first place is relative to the executable's folder: prefix/bin/tremorant leads to
        // prefix/bin/../share/tremorant, which is prefix/share/tremorant. The source data counts
        // just for an executable in the third place, "build".
        DataPlaces places = {"../share/tremorant", t + "installed", t + "build", t + "source/data"};
        fs::current_path("cwd");
        // An unknown executable has to stay an empty string; with the prefix added it would name
        // the test's folder itself.
        std::string executable = *c.executable ? t + c.executable : "";

        testing::internal::CaptureStderr();
        bool found = enterDataFolder(executable, places);
        std::string error = testing::internal::GetCapturedStderr();

        EXPECT_EQ(found, c.expected != nullptr) << c.what;
        if (c.expected) {
            // The temporary path may run through symbolic links, so the expected side is resolved
            // before the two are compared.
            EXPECT_EQ(fs::current_path(), fs::canonical(t + c.expected)) << c.what;
            EXPECT_EQ(error, "") << c.what;
        } else {
            // The message lists the places in the order of the search. From build/tremorant the
            // relative place becomes build/../share/tremorant, so share/tremorant, and the source
            // data joins the end of the list.
            std::string tried = t + "cwd, " + t + "prefix/share/tremorant, " + t + "installed";
            if (std::string(c.executable) == "build/tremorant")
                tried = t + "cwd, " + t + "share/tremorant, " + t + "installed, " + t + "source/data";
            EXPECT_EQ(error, "tremorant: no game data in " + tried +
                                 "; install the game or start it in its data folder\n")
                << c.what;
            EXPECT_EQ(fs::current_path(), fs::canonical(t + "cwd")) << c.what << ": stays where it was";
        }
    }
}

TEST(DataFolder, EveryNameTheProgramOpensIsInTheDataAndCountsAlone)
{
    // A name added to or dropped from the table fails here until this sum of 31 is changed with
    // it.
    ASSERT_EQ(gameFileCount, 8 + 5 + 18);
    for (int n = 0; n < gameFileCount; n++) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(PROJECT_SOURCE_DIR_PATH) / "data" / gameFileNames[n]))
            << gameFileNames[n];
        TempDir dir;
        // The empty folder must fail first, so that the success below can come from the one name
        // just made.
        EXPECT_FALSE(holdsGameFiles("."));
        make(gameFileNames[n]);
        EXPECT_TRUE(holdsGameFiles(".")) << gameFileNames[n];
    }
}

TEST(DataFolder, BuiltInPlacesNameTheInstalledDataAndThisSourceTree)
{
    EXPECT_EQ(fs::path(builtInDataPlaces.fromExecutable).filename(), "tremorant");
    EXPECT_TRUE(fs::path(builtInDataPlaces.installed).is_absolute());
    // canonical throws for a path that does not exist, so this also requires both folders to be
    // there.
    EXPECT_EQ(fs::canonical(builtInDataPlaces.sourceData), fs::canonical(fs::path(PROJECT_SOURCE_DIR_PATH) / "data"));
}

} // namespace

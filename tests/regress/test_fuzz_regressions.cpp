// Replays every saved fuzz finding and every seed through its fuzz entry.
// Under the sanitizer build a relapse fails here, without a fuzzer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "entries.h"
#include "files.h"
#include "island.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace {

typedef void (*Entry)(const uint8_t *, size_t);

// Each key doubles as the target's folder name under fuzz/seeds and fuzz/regressions. The obj
// target is left out because its own test below may have to skip.
const std::map<std::string, Entry> entries = {
    {"bitmap", fuzzBitmap},
    {"stagemap", fuzzStageMaps},
    {"tga", fuzzTGA},
    {"ppm", fuzzPPM},
    {"replay", fuzzReplay},
    {"stagefile", fuzzStageFile},
    {"kept", fuzzKept},
};

void noMessageBox(const char *, const char *)
{
}

// Feeds each file in the target's folder to its entry and returns how many ran. No result is
// compared here: a relapse shows as a crash or a sanitizer report, and the count lets the caller
// insist on seeds.
int replay(const std::string &folder, const std::string &target, Entry entry)
{
    fs::path dir = fs::path(PROJECT_SOURCE_DIR_PATH) / "fuzz" / folder / target;
    // directory_iterator throws on a missing folder. Returning 0 lets a target have no regressions
    // yet still fails the seeds check.
    if (!fs::exists(dir))
        return 0;
    platformSetMessageBoxHandler(noMessageBox);
    int files = 0;
    for (const auto &file : fs::directory_iterator(dir)) {
        Bytes input = readFile(file.path().string());
        SCOPED_TRACE(file.path().string());
        testing::internal::CaptureStdout();
        entry(input.data(), input.size());
        testing::internal::GetCapturedStdout();
        files++;
    }
    return files;
}

} // namespace

TEST(FuzzRegressions, SavedFindingsAndSeedsRunClean)
{
    TempDir dir;
    for (const auto &[target, entry] : entries) {
        EXPECT_GT(replay("seeds", target, entry), 0) << "no seeds for " << target;
        replay("regressions", target, entry);
    }
}

TEST(FuzzRegressions, ModelFindingsAndSeedsRunClean)
{
    const char *display = getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (!display || !*display)
        GTEST_SKIP() << "the model reader needs an X display for its textures";
    TempDir dir;
    EXPECT_GT(replay("seeds", "obj", fuzzOBJ), 0);
    replay("regressions", "obj", fuzzOBJ);
}

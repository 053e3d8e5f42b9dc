// The data generator: same sources give the committed data/ byte for byte
// (the sound clips sample for sample, within the codec's error), the stage
// sources are checked by the game's own stage reader and a bad one stops
// it before it writes anything (that the game reads each source as the
// maps made from it: tests/rules/test_stagefile.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "files.h"
#include "island.h"
#include "makedata.h"
#include "oggclip.h"
#include "soundsource.h"
#include "stages.h"
#include "synth.h"

namespace fs = std::filesystem;

namespace {

const std::string TOP = PROJECT_SOURCE_DIR_PATH;
const std::string STAGES = TOP + "/tools/stages";
const std::string SOUNDS = TOP + "/tools/sounds";
const std::string DATA = TOP + "/data";

std::vector<std::string> sortedNames(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() != ".md")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

float largestDifference(const std::vector<float> &a, const std::vector<float> &b)
{
    float largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

// Another libvorbis may encode the same samples into other bytes, so a clip
// is compared by its decoded samples. Each of two encodings differs from
// the source by its encoder's error, so they differ from each other by at
// most the sum of the two errors. The error of this build's encoder is
// measured on the clip itself; the committed file's encoder may err up to
// twice as much: three times that error in all.
void expectSameClip(const std::string &name, const std::string &made, const std::string &committed)
{
    OggClip fresh, kept;
    ASSERT_TRUE(decodeOgg(made, fresh)) << name;
    ASSERT_TRUE(decodeOgg(committed, kept)) << name;
    EXPECT_EQ(kept.channels, fresh.channels) << name;
    EXPECT_EQ(kept.rate, fresh.rate) << name;
    ASSERT_EQ(kept.samples.size(), fresh.samples.size()) << name;
    Sound sound;
    std::string error;
    ASSERT_TRUE(readSound(SOUNDS + "/" + fs::path(name).stem().string() + ".txt", sound, error)) << error;
    float codecError = largestDifference(fresh.samples, synthesise(sound));
    EXPECT_LE(largestDifference(kept.samples, fresh.samples), 3 * codecError)
        << name << " differs from the generator's output: run cmake --build build --target data";
}

TEST(Generator, SameSourcesGiveTheCommittedDataByteForByte)
{
    TempDir out;
    std::ostringstream log, err;
    ASSERT_EQ(runMakedata({STAGES, SOUNDS, out.path()}, log, err), 0) << err.str();
    std::vector<std::string> made = sortedNames(out.path());
    ASSERT_EQ(made, sortedNames(DATA)) << "data/ and the generator's output name different files";
    for (const std::string &name : made) {
        if (fs::path(name).extension() == ".ogg")
            expectSameClip(name, out.path() + "/" + name, DATA + "/" + name);
        else
            EXPECT_TRUE(readFile(out.path() + "/" + name) == readFile(DATA + "/" + name))
                << name << " differs from the generator's output: run cmake --build build --target data";
    }
}

TEST(Generator, SameSourcesGiveTheCommittedIconsByteForByte)
{
    TempDir out;
    std::ostringstream log, err;
    ASSERT_EQ(runMakedata({"--icons", out.path()}, log, err), 0) << err.str();
    const std::string icons = TOP + "/dist/icons";
    std::vector<std::string> made = sortedNames(out.path());
    ASSERT_EQ(made, sortedNames(icons));
    ASSERT_EQ(made.size(), 4u);
    for (const std::string &name : made)
        EXPECT_TRUE(readFile(out.path() + "/" + name) == readFile(icons + "/" + name))
            << name << " differs from the generator's output: run cmake --build build --target data";
    EXPECT_EQ(runMakedata({"--icons", out.path() + "/missing"}, log, err), 2);
}

// A good island, as a stage file.
std::vector<std::string> goodLines()
{
    std::vector<std::string> lines(20, std::string(20, '~'));
    for (int t = 5; t <= 14; t++)
        lines[t] = "~~~~~..........~~~~~";
    lines[6][7] = 'E';
    lines[9][8] = 'P';
    lines[14][10] = 'O';
    lines[10][12] = '#';
    lines.insert(lines.begin(), "tremorant-stage 1");
    return lines;
}

std::string join(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &l : lines)
        text += l + "\n";
    return text;
}

// The checks themselves are the game's (tests/rules/test_stagefile.cpp):
// the generator takes the nine sources and refuses a bad one.
TEST(Validator, AcceptsAllNineStages)
{
    std::vector<std::string> args = {"--check"};
    for (int n = 1; n <= 9; n++)
        args.push_back(STAGES + "/stage" + std::to_string(n) + ".txt");
    std::ostringstream out, err;
    EXPECT_EQ(runMakedata(args, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
}

struct BadFile {
    const char *path;
    const char *text;
    const char *message;
};

TEST(Validator, ABadSourceStopsTheGeneratorBeforeAnythingIsWritten)
{
    std::vector<std::string> lines = goodLines();
    lines[4][17] = 'E';
    lines[4][19] = '.';
    const std::vector<BadFile> cases = {
        {"stages/stage4.txt", nullptr, "stages/stage4.txt:5:20: the border ring must be water '~'\n"},
        {"sounds/crack.txt", "length 0.5\nlayer white\nenvelope 0.001\n",
         "sounds/crack.txt:3: 'envelope' takes 2 or 4 numbers, not 1\n"},
    };
    for (const BadFile &c : cases) {
        TempDir work;
        fs::create_directory("out");
        fs::copy(STAGES, "stages");
        fs::copy(SOUNDS, "sounds");
        std::ofstream(c.path, std::ios::binary) << (c.text ? std::string(c.text) : join(lines));

        std::ostringstream out, err;
        EXPECT_EQ(runMakedata({"stages", "sounds", "out"}, out, err), 1) << c.path;
        EXPECT_EQ(err.str(), c.message);
        EXPECT_TRUE(fs::is_empty("out")) << c.path;
    }
    std::ostringstream out, err;
    EXPECT_EQ(runMakedata({STAGES, "out"}, out, err), 2) << "two arguments are a usage error";
    EXPECT_EQ(runMakedata({"--check", "stages/missing.txt"}, out, err), 1);
    EXPECT_NE(err.str().find("stages/missing.txt: No such file or directory"), std::string::npos) << err.str();
}

} // namespace

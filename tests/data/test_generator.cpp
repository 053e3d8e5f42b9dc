// The data generator: same sources give the committed data/ byte for byte
// (the sound clips sample for sample, within the codec's error), the stage
// validator refuses bad stages by file, line and column and then writes
// nothing, and the game's own loaders read back what the sources say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "files.h"
#include "island.h"
#include "makedata.h"
#include "oggclip.h"
#include "soundsource.h"
#include "stagemap.h"
#include "stages.h"
#include "state.h"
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

// A good island to break one rule at a time.
std::vector<std::string> goodLines()
{
    std::vector<std::string> lines(20, std::string(20, '~'));
    for (int t = 5; t <= 14; t++)
        lines[t] = "~~~~~..........~~~~~";
    lines[6][7] = 'E';
    lines[9][8] = 'P';
    lines[14][10] = 'O';
    lines[10][12] = '#';
    return lines;
}

std::string join(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &l : lines)
        text += l + "\n";
    return text;
}

struct BadStage {
    const char *what;
    std::function<void(std::vector<std::string> &)> edit;
    const char *message; // expected start: file:line:column
};

TEST(Validator, AcceptsTheGoodIslandAndAllNineStages)
{
    Stage stage;
    std::string error;
    EXPECT_TRUE(parseStage("good.txt", join(goodLines()), stage, error)) << error;
    std::vector<std::string> args = {"--check"};
    for (int n = 1; n <= 9; n++)
        args.push_back(STAGES + "/stage" + std::to_string(n) + ".txt");
    std::ostringstream out, err;
    EXPECT_EQ(runMakedata(args, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
}

TEST(Validator, NamesFileLineAndColumnOfEachFault)
{
    const std::vector<BadStage> cases = {
        {"19 lines", [](auto &l) { l.pop_back(); }, "bad.txt:20:1: 19 lines, expected 20"},
        {"21 lines", [](auto &l) { l.push_back(l.back()); }, "bad.txt:21:1: more than 20 lines"},
        {"long line", [](auto &l) { l[2] += "~"; }, "bad.txt:3:21: line of 21 characters"},
        {"short line", [](auto &l) { l[4].pop_back(); }, "bad.txt:5:20: line of 19 characters"},
        {"carriage return", [](auto &l) { l[4].back() = '\r'; }, "bad.txt:5:20: unknown cell"},
        {"unknown cell", [](auto &l) { l[7][9] = 'q'; }, "bad.txt:8:10: unknown cell 'q'"},
        {"border", [](auto &l) { l[0][3] = '.'; }, "bad.txt:1:4: the border ring must be water"},
        {"right border", [](auto &l) { l[8][19] = '#'; }, "bad.txt:9:20: the border ring must be water"},
        {"second player", [](auto &l) { l[12][6] = 'P'; }, "bad.txt:13:7: a second player start"},
        {"no player", [](auto &l) { l[9][8] = '.'; }, "bad.txt:1:1: no player start"},
        {"no enemy", [](auto &l) { l[6][7] = '.'; }, "bad.txt:1:1: no enemy start"},
        {"five enemies", [](auto &l) { l[7][5] = l[7][6] = l[8][5] = l[13][6] = 'E'; },
         "bad.txt:14:7: a fifth enemy start"},
        {"no hole", [](auto &l) { l[14][10] = '.'; }, "bad.txt:1:1: no hole mark 'O' with grass beside it"},
        {"hole walled in by cracks", [](auto &l) { l[13][10] = 'X'; l[14][9] = l[14][11] = 'X'; },
         "bad.txt:1:1: no hole mark 'O' with grass beside it"},
        {"grass cut in two", [](auto &l) { l[11] = "~~~~~XXXXXXXXXX~~~~~"; },
         "bad.txt:13:6: this grass is cut off"},
        {"marks without grass", [](auto &l) { l[2][3] = 'X'; l[3] = "~~~X~~~~~~~~~~~~~~~~"; },
         "bad.txt:3:4: these crack or hole marks have no grass"},
    };
    for (const BadStage &c : cases) {
        std::vector<std::string> lines = goodLines();
        c.edit(lines);
        Stage stage;
        std::string error;
        EXPECT_FALSE(parseStage("bad.txt", join(lines), stage, error)) << c.what;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
    }
}

struct BadFile {
    const char *path;
    const char *text;
    const char *message;
};

TEST(Validator, ABadSourceStopsTheGeneratorBeforeAnythingIsWritten)
{
    std::vector<std::string> lines = goodLines();
    lines[3][17] = 'E';
    lines[3][19] = '.';
    const std::vector<BadFile> cases = {
        {"stages/stage4.txt", nullptr, "stages/stage4.txt:4:20: the border ring must be water '~'\n"},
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
    EXPECT_NE(err.str().find("stages/missing.txt:1:1: cannot open"), std::string::npos);
}

int groundOf(char c)
{
    return c == '~' ? GROUND_WATER : c == 'O' ? GROUND_HOLE : c == 'X' ? GROUND_CRACK : GROUND_GRASS;
}

int objectOf(char c)
{
    switch (c) {
    case 'P': return OBJECT_PLAYER_START;
    case 'E': return OBJECT_ENEMY_START;
    case '#': return OBJECT_OBSTACLE;
    case 'O': return OBJECT_HOLE_MARK;
    case 'X': return OBJECT_CRACK_MARK;
    default: return OBJECT_EMPTY;
    }
}

// Reads each committed stage with the game's loaders and compares the grids
// with the source, so the orientation of the text and of the maps agree.
TEST(StageMaps, TheGameReadsEachStageAsItsSourceIsDrawn)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(DATA.c_str()), 0);
    for (int n = 1; n <= 9; n++) {
        Stage stage;
        std::string error;
        ASSERT_TRUE(readStage(STAGES + "/stage" + std::to_string(n) + ".txt", stage, error)) << error;
        for (int r = 0; r < 20; r++) {
            for (int c = 0; c < 20; c++) {
                lowerGrid[r][c] = GROUND_WATER;
                upperGrid[r][c] = OBJECT_EMPTY;
            }
        }
        initLowerGrid(n);
        initUpperGrid(n);
        for (int r = 0; r < 20; r++) {
            for (int c = 0; c < 20; c++) {
                EXPECT_EQ(lowerGrid[r][c], groundOf(stage.cell[r][c])) << "stage " << n << " cell " << r << "," << c;
                EXPECT_EQ(upperGrid[r][c], objectOf(stage.cell[r][c])) << "stage " << n << " cell " << r << "," << c;
            }
        }
    }
    ASSERT_EQ(chdir(previous), 0);
}

} // namespace

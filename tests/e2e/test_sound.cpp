// The game's sound as it comes out: OpenAL Soft's file device records the
// mix while the real game plays a stage's solution at its normal pace, and
// the clips are found in the recording where the frames put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files.h"
#include "island.h"
#include "sound_check.h"
#include "xdrive.h"

namespace {

const std::string DATA = std::string(PROJECT_SOURCE_DIR_PATH) + "/data";

// The sound device that the games started while it lives use: OpenAL
// Soft's file device writing to wave, or a device by another name.
class SoundDevice {
public:
    SoundDevice(const std::string &drivers, const std::string &dir, const std::string &wave = "")
    {
        const std::string conf = dir + "/alsoft.conf";
        std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 22050\n"
                               "period_size = 256\n[wave]\nfile = "
                            << wave << "\n";
        setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    ~SoundDevice()
    {
        unsetenv("ALSOFT_DRIVERS");
        unsetenv("ALSOFT_CONF");
    }
};

// Plays solution 1 at its normal pace into the file device; the recording
// is complete once the game has ended and closed the device.
void record(const TempDir &dir, const std::string &wave, const std::vector<std::string> &options)
{
    SoundDevice device("wave", dir.path(), wave);
    std::vector<std::string> arguments = {"--replay", "solution1.replay", "--music", "0", "-geometry", "440x330+0+0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    Game game(GAME_BINARY, DATA, dir.path() + "/stderr.txt", arguments);
    EXPECT_EQ(game.waitForExit(300), 0);
    EXPECT_EQ(readText(dir.path() + "/stderr.txt"), "");
}

} // namespace

// The quince of stage 1 drowns left of the plum, which walks toward +Z on
// the row below it. The music is off: these are the clips of the events.
TEST(Sound, TheEventsAreHeardInTheirFramesOnTheirSideAtTheirLevel)
{
    Desktop screen;
    if (!screen.display())
        GTEST_SKIP() << "no X display";
    TempDir dir;
    const std::string full = dir.path() + "/full.wav", half = dir.path() + "/half.wav",
                      mute = dir.path() + "/mute.wav";
    record(dir, full, {});
    record(dir, half, {"--volume", "50"});
    record(dir, mute, {"--mute"});
    SoundVerdict v = checkReplaySound(full, half, mute, DATA, DATA + "/solution1.replay", true);
    EXPECT_TRUE(v.failures.empty()) << v.report;
    for (const std::string &failure : v.failures)
        ADD_FAILURE() << failure;
}

// The nine solutions at their normal pace, at full volume with the music,
// each into a recording of its own, one after the other (games side by
// side would take each other's frames), in the window of solution 1's test
// above (in a smaller one the frames run faster than designed): no sample of
// either channel reaches -1 dBFS, the stage start, the crack and the
// outcome are heard in their frames (the first crack of a long stage
// within a fifth of its distance from the start: solution 1's test above
// holds its one crack to 8 frames), and the music is the play theme of
// the stage's group of three, so stage 4's differs from stage 1's. Some
// two and a half minutes; the levels are those of the data and the mix,
// the same in the sanitized build, which leaves them to the plain one.
TEST(Sound, TheNineSolutionsWithMusicStayBelowOneDecibelUnderFullScale)
{
#ifdef TREMORANT_SANITIZED
    GTEST_SKIP() << "the plain build checks the levels";
#endif
    Desktop screen;
    if (!screen.display())
        GTEST_SKIP() << "no X display";
    TempDir dir;
    const float belowOneDecibel = std::pow(10.0f, -1.0f / 20);
    const std::vector<std::string> themes = {DATA + "/music_play1.ogg", DATA + "/music_play2.ogg",
                                             DATA + "/music_play3.ogg"};
    for (int n = 1; n <= 9; n++) {
        const std::string name = dir.path() + "/solution" + std::to_string(n);
        {
            SoundDevice device("wave", dir.path(), name + ".wav");
            Game game(GAME_BINARY, DATA, name + ".err",
                      {"--replay", "solution" + std::to_string(n) + ".replay", "--volume", "100", "--music", "100",
                       "-geometry", "176x132+0+0"});
            EXPECT_EQ(game.waitForExit(300), 0) << "solution " << n;
        }
        EXPECT_EQ(readText(name + ".err"), "") << "solution " << n;
        StageSoundVerdict v = checkStageSound(name + ".wav", DATA, DATA + "/solution" + std::to_string(n) + ".replay",
                                              belowOneDecibel, themes);
        for (const std::string &failure : v.failures)
            ADD_FAILURE() << "solution " << n << ": " << failure << "\n" << v.report;
        EXPECT_EQ(v.theme, (n - 1) / 3) << "solution " << n << ": the play theme of its stage\n" << v.report;
        printf("solution %d:\n%s", n, v.report.c_str());
    }
}

// A machine without sound: one line, and the game plays on. A terminal
// shows the console and the error stream together; the console's banner
// leaves its last line open, and the line still begins a line of its own.
// The console's own bytes are those of a run whose error stream goes
// elsewhere.
TEST(Sound, WithoutADeviceOneLineOfItsOwnAndSilence)
{
    Desktop screen;
    if (!screen.display())
        GTEST_SKIP() << "no X display";
    TempDir dir;
    SoundDevice device("no-such-device", dir.path());
    const std::vector<std::string> arguments = {"--replay", "solution1.replay", "--fast", "--volume", "100",
                                                "-geometry", "176x132+0+0"};
    const std::string line = "tremorant: no sound device can be opened; the game plays without sound";

    Game terminal(GAME_BINARY, DATA, Game::SAME_PIPE, arguments);
    EXPECT_EQ(terminal.waitForExit(300), 0) << "played to its end";
    const std::string shown = terminal.output();
    std::vector<std::string> lines;
    for (size_t from = 0; from <= shown.size();) {
        size_t end = std::min(shown.find('\n', from), shown.size());
        lines.push_back(shown.substr(from, end - from));
        from = end + 1;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << shown;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string &l) { return l.find("tremorant:") != std::string::npos; }),
              1)
        << "the line stands alone: " << shown;

    Game apart(GAME_BINARY, DATA, dir.path() + "/stderr.txt", arguments);
    EXPECT_EQ(apart.waitForExit(300), 0) << "played to its end";
    const std::string console = apart.output();
    ASSERT_GT(console.size(), 0u);
    EXPECT_EQ(readText(dir.path() + "/stderr.txt"), "\n" + line + "\n");
    size_t at = shown.find("\n" + line + "\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(at > 0 && shown[at - 1] != '\n') << "the console had left its line open there";
    EXPECT_EQ(std::string(shown).erase(at, line.size() + 2), console) << "the console's own bytes as they were";
}

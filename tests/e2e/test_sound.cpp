// The game's sound as it comes out: OpenAL Soft's file device records the
// mix while the real game plays a stage's solution at its normal pace, and
// the clips are found in the recording where the frames put them.
#include <gtest/gtest.h>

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

// A machine without sound: one line, and the game plays on.
TEST(Sound, WithoutADeviceOneLineAndSilence)
{
    Desktop screen;
    if (!screen.display())
        GTEST_SKIP() << "no X display";
    TempDir dir;
    SoundDevice device("no-such-device", dir.path());
    Game game(GAME_BINARY, DATA, dir.path() + "/stderr.txt",
              {"--replay", "solution1.replay", "--fast", "--volume", "100", "-geometry", "176x132+0+0"});
    EXPECT_EQ(game.waitForExit(300), 0) << "played to its end";
    EXPECT_EQ(readText(dir.path() + "/stderr.txt"),
              "tremorant: no sound device can be opened; the game plays without sound\n");
}

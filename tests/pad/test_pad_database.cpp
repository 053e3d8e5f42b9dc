// Pads SDL has no layout for, mapped by the controller database file in the
// working directory and by the SDL_GAMECONTROLLERCONFIG variable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frames.h"
#include "gamepad.h"
#include "island.h"
#include "pad_support.h"
#include "reset.h"
#include "state.h"

namespace {

const Island FIELD = {"~~~~~~~~~~", "~E#......~", "~#.......~", "~....P...~", "~~~~~~~~~~"};

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A mapping names a pad by its GUID without the checksum of its name (bytes
// 2 and 3), as the database files do; SDL matches it with any checksum.
std::string mappingGuid(std::string guid)
{
    return guid.replace(4, 4, "0000");
}

// Restarts the controller layer in the working directory; returns what it
// wrote on the error stream.
std::string reopenPads()
{
    gamepadClose();
    ::testing::internal::CaptureStderr();
    gamepadOpen();
    return ::testing::internal::GetCapturedStderr();
}

class PadDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The GUIDs SDL gives the two unknown pads, learnt before the
        // layer restarts without them.
        oddGuid = mappingGuid(UnknownPad("Odd Pad").guid());
        envGuid = mappingGuid(UnknownPad("Env Pad").guid());
    }
    void TearDown() override
    {
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        remove("gamecontrollerdb.txt");
        EXPECT_EQ("", reopenPads());
    }
    TempDir dir;
    std::string oddGuid, envGuid;
};

} // namespace

TEST_F(PadDatabase, WithoutTheFileNothingIsPrinted)
{
    EXPECT_EQ("", reopenPads());
    UnknownPad odd("Odd Pad");
    gamepadPoll();
    EXPECT_EQ(0, gamepadCount()) << "no layout for it";
}

// A mapping from the file makes the unknown pad a pad; a damaged line gets
// one message and is skipped, the lines after it still count. The
// variable's mapping wins over the file's for the same pad.
TEST_F(PadDatabase, FileAndVariableMapUnknownPads)
{
    std::ofstream db("gamecontrollerdb.txt", std::ios::binary);
    db << "# Game controller mappings\n"
       << "\n"
       << "not a mapping at all\n"
       << oddGuid << ",Odd Pad,a:b3,x:b1,leftx:a0,lefty:a1,platform:Linux,\r\n"
       << "03000000de280000ff11000001000000,Another System's Pad,a:b0,platform:Windows,\n"
       << oddGuid << ",Odd Pad,a:b3,\x01x:b1,\n"
       << oddGuid << ",Long Pad," << std::string(5000, 'a') << ",\n"
       << envGuid << ",Env Pad,a:b0,\n"
       << oddGuid << ",Odd Pad without bindings\n"
       << "zz" << oddGuid << ",Odd Pad,a:b3,";
    db.close();
    setenv("SDL_GAMECONTROLLERCONFIG", (envGuid + ",Env Pad,a:b5,").c_str(), 1);

    std::vector<std::string> messages = linesOf(reopenPads());
    const int damaged[] = {3, 6, 7, 9, 10};
    ASSERT_EQ(5u, messages.size()) << ::testing::PrintToString(messages);
    for (size_t m = 0; m < messages.size(); m++) {
        std::string start = "tremorant: gamecontrollerdb.txt line " + std::to_string(damaged[m]) + ": ";
        EXPECT_EQ(start, messages[m].substr(0, start.size()));
        EXPECT_EQ("; line skipped", messages[m].substr(messages[m].size() - 14));
    }

    beginPlay(FIELD);
    {
        UnknownPad odd("Odd Pad");
        UnknownPad env("Env Pad");
        frame();
        EXPECT_EQ(2, gamepadCount());
        odd.press(3);
        odd.press(1);
        frame();
        EXPECT_TRUE(spacePressed && running) << "button 3 is south, button 1 west";
        odd.release(3);
        odd.release(1);
        env.press(0);
        frame();
        EXPECT_FALSE(spacePressed) << "the variable's mapping, not the file's";
        env.press(5);
        frame();
        EXPECT_TRUE(spacePressed);
    }
    frame();
    EXPECT_EQ(0, gamepadCount());
}

// A file beyond 8 MB (the real database is well under one) is not read at
// all: one message, and its first line maps nothing.
TEST_F(PadDatabase, OversizedFileIsNotRead)
{
    std::ofstream db("gamecontrollerdb.txt", std::ios::binary);
    db << oddGuid << ",Odd Pad,a:b3,\n" << std::string(8 << 20, '#') << "\n";
    db.close();
    EXPECT_EQ("tremorant: gamecontrollerdb.txt is not a file of at most 8388608 bytes; not read\n", reopenPads());
    UnknownPad odd("Odd Pad");
    gamepadPoll();
    EXPECT_EQ(0, gamepadCount());
}

// Pads SDL has no layout for, mapped by the controller database file in the
// working directory and by the SDL_GAMECONTROLLERCONFIG variable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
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
        restoreVariable("XDG_CONFIG_HOME", savedConfig ? savedConfig->c_str() : nullptr);
        restoreVariable("HOME", savedHome ? savedHome->c_str() : nullptr);
        remove("gamecontrollerdb.txt");
        EXPECT_EQ("", reopenPads());
    }
    static std::optional<std::string> variable(const char *name)
    {
        const char *value = getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restoreVariable(const char *name, const char *value)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    TempDir dir;
    std::string oddGuid, envGuid;
    const std::optional<std::string> savedConfig = variable("XDG_CONFIG_HOME"), savedHome = variable("HOME");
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

// The player's own file, where the variables put it, is read after the data
// folder's: its mapping of the same pad wins, and its damaged lines are
// named by its path.
TEST_F(PadDatabase, ThePlayersFileComesAfterTheDataFolders)
{
    std::ofstream(dir.path() + "/gamecontrollerdb.txt", std::ios::binary) << oddGuid << ",Odd Pad,a:b3,\n";
    const std::string home = dir.path() + "/home", config = dir.path() + "/config";
    const struct {
        const char *what;
        const char *xdgConfigHome; // null: unset
        std::string file;          // the player's file
    } cases[] = {
        {"XDG_CONFIG_HOME", config.c_str(), config + "/tremorant/gamecontrollerdb.txt"},
        {"no XDG_CONFIG_HOME", nullptr, home + "/.config/tremorant/gamecontrollerdb.txt"},
        {"a relative XDG_CONFIG_HOME", "config", home + "/.config/tremorant/gamecontrollerdb.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(std::filesystem::path(c.file).parent_path());
        std::ofstream(c.file, std::ios::binary) << "damaged\n" << oddGuid << ",Odd Pad,a:b5,\n";
        restoreVariable("XDG_CONFIG_HOME", c.xdgConfigHome);
        setenv("HOME", home.c_str(), 1);
        EXPECT_EQ("tremorant: " + c.file +
                      " line 1: no GUID of 32 hexadecimal digits before the first comma; line skipped\n",
                  reopenPads());
        beginPlay(FIELD);
        {
            UnknownPad odd("Odd Pad");
            odd.press(3);
            frame();
            EXPECT_FALSE(spacePressed) << "the data folder's button";
            odd.press(5);
            frame();
            EXPECT_TRUE(spacePressed) << "the player's button";
        }
        frame();
        std::filesystem::remove(c.file);
    }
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

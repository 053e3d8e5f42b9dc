// A player's own stage through the real game binary: --prove finds a win
// of a stage written here and its proof plays back without the stage file;
// a stage that cannot be won ends --prove with its own status; a run played
// with real keys on --stage, lost and tried again, is recorded with its
// island and plays back without the stage file; a bad stage file ends the
// game before any window with one line.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "desktop_suite.h"
#include "files.h"
#include "island.h"
#include "replay_file.h"
#include "xdrive.h"

namespace fs = std::filesystem;

namespace {

const char *const TITLE = "TREMORANT II: Plums and Quinces";
const std::vector<std::string> SMALL_WINDOW = {"-geometry", "176x132+0+0"};
// Generous: the machine running the tests may be busy.
const double PROVE_SECONDS = 600;
const double REPLAY_SECONDS = 600;

// Rows 5..14 of a stage drawn in the middle of the water ring.
std::string stageText(const std::vector<std::string> &middle)
{
    std::string text = "tremorant-stage 1\ntitle Made in a test\n";
    const std::string water(20, '~');
    for (int t = 0; t < 20; t++) {
        int m = t - 5;
        text += (m >= 0 && m < (int)middle.size() ? middle[m] : water) + "\n";
    }
    return text;
}

// One quince on the smaller end of a dumbbell, the hole on the bridge.
const std::string DUMBBELL = stageText({
    "~~........~~~.....~~",
    "~~........~~~..E..~~",
    "~~.......P.O#.....~~",
    "~~................~~",
    "~~........~~~.....~~",
    "~~........~~~~~~~~~~",
});

// The only hole fires along the island's edge: the cut splits nothing, and
// no second cut can be fired.
const std::string EDGE_CUT_ONLY = stageText({
    "~~~~~O~~~~~~~~~~~~~~",
    "~~~~~..........~~~~~",
    "~~~~~...P......~~~~~",
    "~~~~~..........~~~~~",
    "~~~~~..........~~~~~",
    "~~~~~.........E~~~~~",
});

// Every way from the start cell leads into the sea in a few steps.
const std::string TINY = stageText({
    "~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~....~~~~~~~~~~",
    "~~~~~~.P..O~~~~~~~~~",
    "~~~~~~....~~~~~~~~~~",
    "~~~~~~...E~~~~~~~~~~",
});

int count(const std::string &text, const std::string &piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        n++;
    return n;
}

} // namespace

TEST(StageFiles, ABadOneEndsTheGameWithOneLineBeforeAnyWindow)
{
    TempDir dir;
    std::string noEnemy = TINY;
    noEnemy[noEnemy.find('E')] = '.';
    writeText("no-enemy.txt", noEnemy);
    writeText("replay.txt", "tremorant-replay 2\nseed 1\n");
    const std::string at = fs::canonical(dir.path()).string() + "/";
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--stage", "no-enemy.txt"}, at + "no-enemy.txt:3:1: no enemy start 'E'; a stage has one to four"},
        {{"--prove", "replay.txt"}, at + "replay.txt:1:1: not a stage file (it must begin with 'tremorant-stage 1')"},
        {{"--stage", "absent.txt"}, at + "absent.txt: No such file or directory"},
        {{"--stage", "no-enemy.txt", "--replay", "x.replay"},
         "a replay brings its own stages: '--stage --replay'; see 'tremorant --help'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Game game(GAME_BINARY, dir.path(), dir.path() + "/stderr.txt", join(c.args, {"-display", ":4095"}));
        EXPECT_EQ(game.waitForExit(60), 2);
        EXPECT_EQ(game.output(), "");
        EXPECT_EQ(readText(dir.path() + "/stderr.txt"), "tremorant: " + c.line + "\n");
    }
}

TEST(StageFiles, AStageThatCannotBeWonEndsTheProofWithItsOwnStatus)
{
    TempDir dir;
    writeText("edge.txt", EDGE_CUT_ONLY);
    Game game(GAME_BINARY, dir.path(), dir.path() + "/stderr.txt", {"--prove", "edge.txt", "--record", "p.replay"});
    EXPECT_EQ(game.waitForExit(PROVE_SECONDS), 5);
    const std::string out = game.output();
    EXPECT_NE(out.find("seeds 1 to 40, at most"), std::string::npos) << out;
    EXPECT_NE(out.find("edge.txt: no win found with seeds 1 to 40"), std::string::npos) << out;
    EXPECT_EQ(readText(dir.path() + "/stderr.txt"), "");
    EXPECT_FALSE(fs::exists("p.replay")) << "no proof, no file";
}

// Stage 1's own source as a player's editor saves it after renaming it:
// a byte-order mark, CR LF, blanks at the line ends, a blank line before
// the island, a title and an author beyond ASCII. The proof carries the
// island with the two texts byte for byte.
TEST(StageFiles, OneSavedByATextEditorWithAPortugueseTitleIsProven)
{
    TempDir dir;
    const std::string source = readText(PROJECT_SOURCE_DIR_PATH "/tools/stages/stage1.txt");
    std::string edited = "\xef\xbb\xbftremorant-stage 1  \r\ntitle Ilha do Jo\xc3\xa3o\t\r\nauthor Zo\xc3\xab\r\n\r\n";
    for (size_t at = source.find("\n~"); at != std::string::npos; at = source.find('\n', at + 1))
        if (at + 1 < source.size())
            edited += source.substr(at + 1, 20) + "  \r\n";
    writeText("joao.txt", edited);
    Game game(GAME_BINARY, dir.path(), dir.path() + "/stderr.txt", {"--prove", "joao.txt", "--record", "p.replay"});
    ASSERT_EQ(game.waitForExit(PROVE_SECONDS), 0) << game.output() << readText(dir.path() + "/stderr.txt");
    EXPECT_NE(game.output().find("joao.txt: won with seed "), std::string::npos) << game.output();
    const std::string proof = readText(dir.path() + "/p.replay");
    Replay replay;
    std::string error;
    ASSERT_TRUE(parseReplay(proof.data(), proof.size(), &replay, &error)) << error;
    EXPECT_EQ(replay.island.title, "Ilha do Jo\xc3\xa3o");
    EXPECT_EQ(replay.island.author, "Zo\xc3\xab");
    StageFile plain;
    std::string fault;
    ASSERT_TRUE(loadStageFile(PROJECT_SOURCE_DIR_PATH "/tools/stages/stage1.txt", &plain, &fault)) << fault;
    EXPECT_EQ(memcmp(plain.cell, replay.island.cell, sizeof plain.cell), 0) << "the island as in the source";
}

typedef DesktopSuite StageFilesE2E;

TEST_F(StageFilesE2E, AProofPlaysBackWithoutItsStageFile)
{
    writeText("dumbbell.txt", DUMBBELL);
    const std::string proof = dir.path() + "/proof.replay";
    {
        Game game(GAME_BINARY, dir.path(), dir.path() + "/prove.err",
                  {"--prove", "dumbbell.txt", "--record", proof});
        ASSERT_EQ(game.waitForExit(PROVE_SECONDS), 0) << game.output();
        EXPECT_NE(game.output().find("dumbbell.txt: won with seed "), std::string::npos) << game.output();
        EXPECT_EQ(readText(dir.path() + "/prove.err"), "");
    }
    const std::string text = readText(proof);
    EXPECT_EQ(text.rfind("tremorant-replay 3\nseed ", 0), 0u) << text;
    fs::remove("dumbbell.txt");
    Game game(GAME_BINARY, dir.path(), dir.path() + "/replay.err", join({"--replay", proof, "--fast"}, SMALL_WINDOW));
    EXPECT_EQ(game.waitForExit(REPLAY_SECONDS), 0) << game.output();
    EXPECT_EQ(readText(dir.path() + "/replay.err"), "");
    EXPECT_NE(game.output().find("YOUR STAGE....."), std::string::npos) << game.output();
}

TEST_F(StageFilesE2E, ARunPlayedWithRealKeysIsTriedAgainAndPlaysBackWithoutItsStageFile)
{
    writeText("tiny.txt", TINY);
    const std::string run = dir.path() + "/run.replay";
    {
        Game game(GAME_BINARY, dir.path(), dir.path() + "/record.err",
                  join({"--stage", "tiny.txt", "--record", run}, SMALL_WINDOW));
        Window w = screen.waitForWindow(TITLE, 60);
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(game.waitForOutput("|||              CONTROLES              |||", 60)) << game.output();
        for (int attempt = 1; attempt <= 2; attempt++) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            // Held until the stage starts: the first frames can be slow in coming.
            screen.press(w, XK_Return);
            bool started = waitFor([&] { return count(game.output(), "YOUR STAGE....") == attempt; }, 60);
            screen.release(XK_Return);
            ASSERT_TRUE(started) << game.output();
            screen.tap(w, XK_d, 500);
            screen.press(w, XK_w);
            // Lost in the sea; the countdown ends on the menu.
            bool ended = waitFor([&] { return count(readText(run), "\nend ") == attempt; }, 120);
            screen.release(XK_w);
            ASSERT_TRUE(ended) << readText(run);
            ASSERT_TRUE(game.waitForOutput("YOUR STAGE IS LOST", 60));
            // The menu's edge detection takes a press of Return for the one
            // held since the last start until a menu frame has seen it
            // released: the next press waits for the menu's first frames,
            // which the clock runs every 13 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        screen.tap(w, XK_Escape, 100);
        EXPECT_EQ(game.waitForExit(20), 0);
        EXPECT_EQ(readText(dir.path() + "/record.err"), "");
    }
    const std::string recorded = readText(run);
    Replay replay;
    std::string error;
    ASSERT_TRUE(parseReplay(recorded.data(), recorded.size(), &replay, &error)) << error << "\n" << recorded;
    EXPECT_TRUE(replay.hasIsland);
    EXPECT_EQ(replay.island.title, "Made in a test");
    ASSERT_EQ(replay.stages.size(), 2u) << recorded;
    EXPECT_EQ(replay.stages[1].stage, 0);

    fs::remove("tiny.txt");
    Game game(GAME_BINARY, dir.path(), dir.path() + "/replay.err", join({"--replay", run, "--fast"}, SMALL_WINDOW));
    EXPECT_EQ(game.waitForExit(REPLAY_SECONDS), 0) << game.output();
    EXPECT_EQ(readText(dir.path() + "/replay.err"), "");
}

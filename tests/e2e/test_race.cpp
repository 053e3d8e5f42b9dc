// Races through the real game binary: --ghost FILE starts the raced run's
// stage with its seed, time and speed; a run recorded with the ghost shown
// plays back with it hidden, and the raced run's own keys, played with its
// ghost, end in its frame with its checksums; a file that cannot be raced
// gets one line and the game plays on without a ghost.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop_suite.h"
#include "files.h"
#include "proof.h"
#include "replay_file.h"
#include "xdrive.h"

namespace fs = std::filesystem;

namespace {

const char *const TITLE = "TREMORANT II: Plums and Quinces";
const std::vector<std::string> SMALL_WINDOW = {"-geometry", "176x132+0+0"};
const double REPLAY_SECONDS = 600;

// Every way from the start cell leads into the sea in a few steps; the
// autoplayer wins it with seed 1.
std::string tinyStage()
{
    const char *const middle[] = {"~~~~~~....~~~~~~~~~~", "~~~~~~.P..O~~~~~~~~~", "~~~~~~....~~~~~~~~~~",
                                  "~~~~~~...E~~~~~~~~~~"};
    std::string text = "tremorant-stage 1\n";
    for (int t = 0; t < 20; t++)
        text += (t >= 6 && t < 10 ? std::string(middle[t - 6]) : std::string(20, '~')) + "\n";
    return text;
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    return at == std::string::npos ? "" : text.replace(at, from.size(), to);
}

class RaceE2E : public DesktopSuite {
protected:
    void SetUp() override
    {
        DesktopSuite::SetUp();
        if (IsSkipped())
            return;
        proof = proveOwnStage(tinyStage());
        ASSERT_NE(proof, "");
        // The speed sets the frames' pace alone: the run plays the same.
        raced = replaced(proof, " speed 3 ", " speed 2 ");
        ASSERT_NE(raced, "");
        writeText("raced.replay", raced);
    }
    std::string proof, raced;
};

} // namespace

TEST_F(RaceE2E, StartsFromTheRacedRunAndARunRecordedWithTheGhostPlaysBackWithoutIt)
{
    const std::string run = dir.path() + "/run.replay";
    {
        Game game(GAME_BINARY, dir.path(), dir.path() + "/record.err",
                  join({"--ghost", "raced.replay", "--record", run}, SMALL_WINDOW));
        Window w = screen.waitForWindow(TITLE, 60);
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(game.waitForOutput("|||              CONTROLES              |||", 60)) << game.output();
        screen.press(w, XK_Return);
        bool started = game.waitForOutput("YOUR STAGE....", 60);
        screen.release(XK_Return);
        ASSERT_TRUE(started) << game.output();
        // g hides and shows the ghost: the run goes on as it would.
        screen.tap(w, XK_g, 100);
        screen.tap(w, XK_d, 500);
        screen.tap(w, XK_g, 100);
        screen.press(w, XK_w);
        bool ended = waitFor([&] { return readText(run).find("\nend ") != std::string::npos; }, 120);
        screen.release(XK_w);
        ASSERT_TRUE(ended) << readText(run);
        screen.tap(w, XK_Escape, 100);
        EXPECT_EQ(game.waitForExit(20), 0);
        EXPECT_EQ(readText(dir.path() + "/record.err"), "");
    }
    const std::string recorded = readText(run);
    Replay replay;
    std::string error;
    ASSERT_TRUE(parseReplay(recorded.data(), recorded.size(), &replay, &error)) << error << "\n" << recorded;
    EXPECT_EQ(replay.seed, 1u) << "the raced run's seed, not the clock's";
    ASSERT_EQ(replay.stages.size(), 1u) << recorded;
    EXPECT_EQ(replay.stages[0].stage, 0);
    EXPECT_EQ(replay.stages[0].time, 60) << "the raced run's time, not the menu's 30";
    EXPECT_EQ(replay.stages[0].speed, 2) << "the raced run's speed, not the menu's 3";
    Replay racedReplay;
    ASSERT_TRUE(parseReplay(raced.data(), raced.size(), &racedReplay, &error)) << error;
    EXPECT_TRUE(replay.hasIsland);
    EXPECT_EQ(memcmp(replay.island.cell, racedReplay.island.cell, sizeof replay.island.cell), 0)
        << "the raced run's island";

    // The ghost's run, played before the stage started, left the live run
    // alone: hidden, shown, or never there, it plays back the same.
    for (const std::vector<std::string> &ghost :
         std::vector<std::vector<std::string>>{{}, {"--ghost", "raced.replay"}}) {
        Game game(GAME_BINARY, dir.path(), dir.path() + "/replay.err",
                  join(join({"--replay", run, "--fast"}, ghost), SMALL_WINDOW));
        EXPECT_EQ(game.waitForExit(REPLAY_SECONDS), 0) << game.output();
        EXPECT_EQ(readText(dir.path() + "/replay.err"), "");
    }
}

// The raced run's keys played with its ghost shown, through the game's own
// frames: the same frames, the same checksums, the same end.
TEST_F(RaceE2E, TheRacedKeysPlayedWithTheGhostEndAsTheRacedRun)
{
    Game game(GAME_BINARY, dir.path(), dir.path() + "/copy.err",
              join({"--replay", "raced.replay", "--ghost", "raced.replay", "--fast"}, SMALL_WINDOW));
    Window w = screen.waitForWindow(TITLE, 60);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(game.waitForOutput("YOUR STAGE....", 60)) << game.output();
    if (game.running())
        screen.tap(w, XK_g, 100);
    EXPECT_EQ(game.waitForExit(REPLAY_SECONDS), 0) << game.output();
    EXPECT_EQ(readText(dir.path() + "/copy.err"), "");
}

// What cannot be raced is said in one line, and the game plays on: here a
// replay played to its end, or the menu of --stage left with Esc.
TEST_F(RaceE2E, AFileThatCannotBeRacedGetsOneLineAndTheGamePlaysOn)
{
    const std::string solution = readText(std::string(PROJECT_SOURCE_DIR_PATH) + "/data/solution1.replay");
    ASSERT_NE(solution, "");
    writeText("lost.replay", replaced(proof, " won ", " lost "));
    Replay later;
    std::string error;
    ASSERT_TRUE(parseReplay(proof.data(), proof.size(), &later, &error)) << error;
    later.stages[0].frames += later.stages[0].frames % REPLAY_CHECK_FRAMES == REPLAY_CHECK_FRAMES - 1 ? 2 : 1;
    writeText("later.replay", replayText(later));
    writeText("relabelled.replay", replaced(solution, "stage 1 ", "stage 2 "));
    writeText("cut.replay", proof.substr(0, proof.size() / 2));
    writeText("binary.replay", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    writeText("stage1.replay", solution);
    writeText("tiny.txt", tinyStage());
    writeText("other.txt", replaced(tinyStage(), ".P..O", "P...O"));
    fs::create_directory("folder.replay");
    const std::string at = fs::canonical(dir.path()).string() + "/";
    const std::vector<std::string> playSolution = {"--replay", "solution1.replay", "--fast"};
    const std::vector<std::string> onOther = {"--stage", "other.txt"};
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"a run that loses", join(playSolution, {"--ghost", "lost.replay"}),
         "lost.replay: the run does not win its stage"},
        {"a run that claims a later end", join(playSolution, {"--ghost", "later.replay"}),
         "later.replay: the run does not end as recorded on its stage"},
        {"stage 1's run called stage 2's", join(playSolution, {"--ghost", "relabelled.replay"}),
         "relabelled.replay: the run does not end as recorded on its stage"},
        {"a file cut short", join(playSolution, {"--ghost", "cut.replay"}),
         "cut.replay: line " + std::to_string(std::count(proof.begin(), proof.begin() + proof.size() / 2, '\n') + 1) +
             ": the line is cut short (no line end)"},
        {"a binary file", join(playSolution, {"--ghost", "binary.replay"}),
         "binary.replay: line 1: the line is cut short (no line end)"},
        {"a folder", join(playSolution, {"--ghost", "folder.replay"}), "folder.replay: a folder, not a replay file"},
        {"no file", join(playSolution, {"--ghost", "absent.replay"}), "absent.replay: No such file or directory"},
        {"a run of another island than --stage's", join(onOther, {"--ghost", "raced.replay"}),
         "raced.replay: a run of another stage than the one of --stage"},
        {"a numbered stage's run on --stage's island", join(onOther, {"--ghost", "stage1.replay"}),
         "stage1.replay: a run of another stage than the one of --stage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Game game(GAME_BINARY, dir.path(), dir.path() + "/refused.err", join(c.args, SMALL_WINDOW));
        if (c.args[0] == "--stage") {
            Window w = screen.waitForWindow(TITLE, 60);
            ASSERT_NE(w, 0u);
            ASSERT_TRUE(game.waitForOutput("|||              CONTROLES              |||", 60)) << game.output();
            screen.tap(w, XK_Escape, 100);
        }
        EXPECT_EQ(game.waitForExit(REPLAY_SECONDS), 0) << game.output();
        EXPECT_EQ(readText(dir.path() + "/refused.err"), "tremorant: " + at + c.line + "; playing without a ghost\n");
    }
}

// Replays through the real game binary: bad files are refused before a
// window opens; every stage's committed solution plays back and wins; a run
// recorded through real key events plays back to the same checksums while
// the keyboard is ignored; a solution with one key moved a frame is caught
// at the first checkpoint after the change.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "desktop_suite.h"
#include "files.h"
#include "island.h"
#include "replay_file.h"
#include "xdrive.h"

namespace fs = std::filesystem;

namespace {

const char *const TITLE = "TREMORANT II: Plums and Quinces";
const std::string DATA = std::string(PROJECT_SOURCE_DIR_PATH) + "/data";
// A small window: the frames are drawn all the same, with fewer pixels.
const std::vector<std::string> SMALL_WINDOW = {"-geometry", "176x132+0+0"};
// A replay at its pace lasts as long as its frames, whatever the machine's
// load: the longest, solution 5, 29 seconds; a fast one less.
const double REPLAY_SECONDS = 90;

} // namespace

TEST(ReplayFiles, BadOnesEndWithStatusTwoBeforeAnyWindow)
{
    TempDir dir;
    const std::string good = "tremorant-replay 2\nseed 5\nstage 1 time 30 speed 3 ready -\n";
    writeText("version.replay", "tremorant-replay 7\nseed 5\n");
    writeText("old.replay", "tremorant-replay 1\nseed 5\nstage 1 time 30 speed 3 ready -\nend 5 won 00000000\n");
    writeText("truncated.replay", good + "keys 0 w\nend 5 won 0000");
    writeText("stage.replay", "tremorant-replay 2\nseed 5\nstage 12 time 30 speed 3 ready -\nend 5 won 00000000\n");
    writeText("backwards.replay", good + "keys 40 w\nkeys 20 -\nend 50 lost 00000000\n");
    writeText("flag.replay", good + "keys 0 wq\nend 5 lost 00000000\n");
    {
        // Sparse: three gigabytes that take no room on the disk.
        std::ofstream huge("huge.replay", std::ios::binary);
        huge << good;
    }
    fs::resize_file("huge.replay", 3ull << 30);
    fs::create_directory("folder.replay");

    // The game names a file by its absolute path.
    const std::string at = fs::canonical(dir.path()).string() + "/";
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"a missing file", {"--replay", "absent.replay"},
         "absent.replay: no such file in " + at.substr(0, at.size() - 1) + " or in the data folder " + DATA},
        {"a missing file in a folder: not looked for in the data folder", {"--replay", "sub/solution3.replay"},
         at + "sub/solution3.replay: No such file or directory"},
        {"a missing file named from here: not looked for either", {"--replay", "./solution3.replay"},
         at + "./solution3.replay: No such file or directory"},
        {"the folder above", {"--replay", ".."}, at + "..: a folder, not a replay file"},
        {"a wrong version", {"--replay", "version.replay"},
         at + "version.replay: line 1: format version '7'; this game reads versions 2, 3 or 4"},
        {"a recording of the first format", {"--replay", "old.replay"},
         at + "old.replay: line 1: format version 1 was recorded with the C library's random generator, which "
              "differs between systems, and cannot be replayed; this game reads versions 2, 3 or 4"},
        {"a truncated line", {"--replay", "truncated.replay"},
         at + "truncated.replay: line 5: the line is cut short (no line end)"},
        {"a stage outside 1-9", {"--replay", "stage.replay"}, at + "stage.replay: line 3: stage '12' is outside 1-9"},
        {"a frame count going backwards", {"--replay", "backwards.replay"},
         at + "backwards.replay: line 5: frame 20 goes backwards (after frame 40)"},
        {"an unknown flag", {"--replay", "flag.replay"}, at + "flag.replay: line 4: unknown key flag 'q'"},
        {"a file of gigabytes", {"--replay", "huge.replay", "--fast"},
         at + "huge.replay: larger than a replay file can be (32 MB)"},
        {"a folder", {"--replay", "folder.replay"}, at + "folder.replay: a folder, not a replay file"},
        {"a record file that cannot be made", {"--record", "no/such/folder/run.replay"},
         at + "no/such/folder/run.replay: No such file or directory"},
        {"recording and replaying at once", {"--record", "a.replay", "--replay", "stage.replay"},
         "a run is either recorded or replayed, not both: '--record --replay'; see 'tremorant --help'"},
        {"--fast without --replay", {"--fast"}, "only a replay can go fast: '--fast'; see 'tremorant --help'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A display that does not exist: had the game gone on to open its
        // window, the toolkit would end it with status 1.
        Game game(GAME_BINARY, dir.path(), dir.path() + "/stderr.txt", join(c.args, {"-display", ":4095"}));
        EXPECT_EQ(game.waitForExit(60), 2);
        EXPECT_EQ(game.output(), "") << "nothing loaded";
        EXPECT_EQ(readText(dir.path() + "/stderr.txt"), "tremorant: " + c.line + "\n");
    }
}

class ReplayE2E : public DesktopSuite {
protected:
    // Waits for the game's menu and starts stage 1 from it: the window, or
    // 0 when the menu or the stage does not come.
    Window startStageOne(Game &game)
    {
        Window w = screen.waitForWindow(TITLE, 60);
        if (!w || !game.waitForOutput("|||              CONTROLES              |||", 60))
            return 0;
        // Held until the stage starts: the first frames can be slow in coming.
        screen.press(w, XK_Return);
        bool started = game.waitForOutput("MAPA SUPERIOR..................OK", 60);
        screen.release(XK_Return);
        return started ? w : 0;
    }
};

TEST_F(ReplayE2E, EveryStageSolutionPlaysBackToItsWin)
{
#ifdef TREMORANT_SANITIZED
    // Eight thousand frames drawn by the software renderer: played in the
    // plain build; the replay code runs under the sanitizers in the tests below.
    GTEST_SKIP() << "the nine solutions are played in the plain build";
#endif
    const int PARALLEL = 2;
    for (int first = 1; first <= 9; first += PARALLEL) {
        std::vector<std::unique_ptr<Game>> games;
        for (int n = first; n < first + PARALLEL && n <= 9; n++) {
            std::string file = "solution" + std::to_string(n) + ".replay";
            games.push_back(std::make_unique<Game>(GAME_BINARY, DATA, dir.path() + "/" + file + ".err",
                                                   join({"--replay", file, "--fast"}, SMALL_WINDOW)));
        }
        for (int k = 0; k < (int)games.size(); k++) {
            std::string file = "solution" + std::to_string(first + k) + ".replay";
            EXPECT_EQ(games[k]->waitForExit(REPLAY_SECONDS), 0) << file;
            EXPECT_EQ(readText(dir.path() + "/" + file + ".err"), "") << file;
            EXPECT_NE(games[k]->output().find("MAPA SUPERIOR"), std::string::npos) << file << " loaded its stage";
        }
    }
}

TEST_F(ReplayE2E, ARunRecordedThroughRealKeysPlaysBackWhateverTheKeyboardDoes)
{
    fs::copy(DATA, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Every way from the start cell leads into the sea in a few steps.
    writeStageMaps(dir.path(), 1, {"~~~~~~~~", "~......~", "~..P...~", "~......~", "~.....E~", "~~~~~~~~"});
    const std::string run = dir.path() + "/run.replay";
    {
        Game game(GAME_BINARY, dir.path(), dir.path() + "/record.err", join({"--record", run}, SMALL_WINDOW));
        Window w = startStageOne(game);
        ASSERT_NE(w, 0u) << game.output();
        screen.tap(w, XK_v, 500);
        screen.tap(w, XK_d, 500);
        screen.press(w, XK_r);
        screen.press(w, XK_w);
        // The stage is lost in the sea; its countdown ends on the menu.
        bool ended = waitFor([&] { return readText(run).find("\nend ") != std::string::npos; }, 120);
        screen.release(XK_w);
        screen.release(XK_r);
        ASSERT_TRUE(ended) << readText(run);
        screen.press(w, XK_Escape);
        screen.release(XK_Escape);
        EXPECT_EQ(game.waitForExit(20), 0);
    }
    const std::string recorded = readText(run);
    Replay replay;
    std::string error;
    ASSERT_TRUE(parseReplay(recorded.data(), recorded.size(), &replay, &error)) << error << "\n" << recorded;
    ASSERT_EQ(replay.stages.size(), 1u) << recorded;
    EXPECT_FALSE(replay.stages[0].won);
    unsigned seen = 0;
    for (const ReplayKeys &keys : replay.stages[0].keys)
        seen |= keys.keys;
    EXPECT_EQ(seen & (KEY_CAMERA | KEY_RIGHT | KEY_RUN | KEY_UP), unsigned(KEY_CAMERA | KEY_RIGHT | KEY_RUN | KEY_UP))
        << recorded;

    // At the recorded pace, with keys pressed all along: they change nothing.
    Game game(GAME_BINARY, dir.path(), dir.path() + "/replay.err", join({"--replay", run}, SMALL_WINDOW));
    Window w = screen.waitForWindow(TITLE, 60);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(game.waitForOutput("MAPA SUPERIOR..................OK", 60)) << game.output();
    for (unsigned long key : {XK_s, XK_a, XK_space, XK_Return, XK_Up}) {
        if (!game.running())
            break;
        screen.tap(w, key, 100);
    }
    EXPECT_EQ(game.waitForExit(REPLAY_SECONDS), 0);
    EXPECT_EQ(readText(dir.path() + "/replay.err"), "");
}

TEST_F(ReplayE2E, ACrackPressMovedOneFrameIsCaughtAtTheNextCheckpoint)
{
    const int STAGE = 3;
    std::string solution = readText(DATA + "/solution" + std::to_string(STAGE) + ".replay");
    Replay replay;
    std::string error;
    ASSERT_TRUE(parseReplay(solution.data(), solution.size(), &replay, &error)) << error;
    ReplayStage &stage = replay.stages[0];
    std::vector<unsigned> held(stage.frames, 0);
    for (size_t k = 0; k < stage.keys.size(); k++)
        for (int f = stage.keys[k].frame; f < stage.frames; f++)
            held[f] = stage.keys[k].keys;
    int frame = 0;
    while (frame + 1 < stage.frames && !(held[frame] & KEY_CRACK))
        frame++;
    ASSERT_TRUE(held[frame] & KEY_CRACK) << "the solution cracks";
    ASSERT_FALSE(held[frame + 1] & KEY_CRACK) << "for one frame";
    held[frame] &= ~unsigned(KEY_CRACK);
    held[frame + 1] |= KEY_CRACK;
    stage.keys.clear();
    for (int f = 0; f < stage.frames; f++)
        if (f == 0 ? held[f] != 0 : held[f] != held[f - 1])
            stage.keys.push_back({f, held[f]});
    const std::string moved = dir.path() + "/moved.replay";
    writeText(moved, replayText(replay));

    Game game(GAME_BINARY, DATA, dir.path() + "/moved.err", join({"--replay", moved, "--fast"}, SMALL_WINDOW));
    EXPECT_EQ(game.waitForExit(REPLAY_SECONDS), 3);
    // The state differs from the end of frame `frame` on.
    int checkpoint = (frame / REPLAY_CHECK_FRAMES + 1) * REPLAY_CHECK_FRAMES;
    EXPECT_EQ(readText(dir.path() + "/moved.err"), "tremorant: " + moved + ": stage " + std::to_string(STAGE) +
                                                       " diverged at the checkpoint of frame " +
                                                       std::to_string(checkpoint) + "\n");
}

// A bare name that the working directory lacks is one of the data folder's
// replays, as an installed player names the solutions.
TEST_F(ReplayE2E, ABareNameIsFoundInTheDataFolder)
{
    Game game(GAME_BINARY, dir.path(), dir.path() + "/bare.err",
              join({"--replay", "solution1.replay", "--fast"}, SMALL_WINDOW));
    EXPECT_EQ(game.waitForExit(REPLAY_SECONDS), 0);
    EXPECT_EQ(readText(dir.path() + "/bare.err"), "");
    EXPECT_NE(game.output().find("MAPA SUPERIOR"), std::string::npos) << "the stage was played";
}

// Esc in the middle of a recorded stage: the stages written so far stay,
// and one line says that this one is not among them.
TEST_F(ReplayE2E, EscInARecordedStageSaysItWasNotRecorded)
{
    const std::string run = dir.path() + "/run.replay";
    Game game(GAME_BINARY, DATA, dir.path() + "/record.err", join({"--record", run}, SMALL_WINDOW));
    Window w = startStageOne(game);
    ASSERT_NE(w, 0u) << game.output();
    screen.tap(w, XK_Escape, 100);
    EXPECT_EQ(game.waitForExit(20), 0);
    EXPECT_EQ(readText(dir.path() + "/record.err"),
              "tremorant: " + run + ": the unfinished stage 1 was not recorded\n");
    EXPECT_EQ(readText(run).find("stage "), std::string::npos) << readText(run);
}

// Status 0 means "played as recorded": a replay stopped before its end says so.
TEST_F(ReplayE2E, EscStopsAReplayWithItsOwnStatus)
{
    Game game(GAME_BINARY, DATA, dir.path() + "/esc.err", join({"--replay", "solution9.replay"}, SMALL_WINDOW));
    Window w = screen.waitForWindow(TITLE, 60);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(game.waitForOutput("MAPA SUPERIOR..................OK", 60)) << game.output();
    screen.tap(w, XK_Escape, 100);
    EXPECT_EQ(game.waitForExit(20), 4);
    EXPECT_EQ(readText(dir.path() + "/esc.err"), "");
}

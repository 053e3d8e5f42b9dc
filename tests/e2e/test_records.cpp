// Best runs kept by the real game binary, played through real key events in
// a user folder of the test's own: the first win of a stage is kept, a
// slower one leaves it, a faster one replaces it; the kept files, one of a
// stage reached by winning the one before among them, play back to their
// win with --replay; watching a replay keeps nothing.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "desktop_suite.h"
#include "files.h"
#include "island.h"
#include "records.h"
#include "replay_file.h"
#include "stage.h"
#include "xdrive.h"

namespace fs = std::filesystem;

namespace {

const char *const TITLE = "TREMORANT II: Plums and Quinces";
const std::string DATA = std::string(PROJECT_SOURCE_DIR_PATH) + "/data";
const std::vector<std::string> SMALL_WINDOW = {"-geometry", "176x132+0+0"};
const char *const STAGE_LOADED = "MAPA SUPERIOR..................OK";

// The plum starts beside the hole mark, facing it, with a box beyond it
// that stops a walk held too long on the mark; fired from it, the crack
// cuts the two upper rows off, with the quince boxed in by boxes on them,
// so that it stays where it is whatever the generator draws.
const Island CUT_ISLAND = {
    "~~~~~~~~~~~",
    "~~.#E#...~~",
    "~~..#....~~",
    "~PO#.....~~",
    "~........~~",
    "~........~~",
    "~........~~",
    "~~~~~~~~~~~",
};

size_t count(const std::string &text, const std::string &piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        n++;
    return n;
}

class RecordsE2E : public DesktopSuite {
protected:
    void SetUp() override
    {
        DesktopSuite::SetUp();
        fs::copy(DATA, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        writeStageMaps(dir.path(), 1, CUT_ISLAND);
        writeStageMaps(dir.path(), 2, CUT_ISLAND);
    }

    std::string user() const { return dir.path() + "/user"; }
    std::string kept(int stage) const { return user() + "/best/stage" + std::to_string(stage) + ".replay"; }

    // Starts the game on the user folder (with more options) and wins
    // `stages` stages from stage 1 on, each after standing still `wait`
    // seconds, then quits with Esc.
    // Returns what the game wrote on its error stream.
    std::string winStages(int stages, double wait, const std::vector<std::string> &more = {})
    {
        const std::string errors = dir.path() + "/win.err";
        Game game(GAME_BINARY, dir.path(), errors, join(join({"--user-dir", user()}, more), SMALL_WINDOW));
        Window w = screen.waitForWindow(TITLE, 60);
        EXPECT_NE(w, 0u);
        EXPECT_TRUE(game.waitForOutput("|||              CONTROLES              |||", 60)) << game.output();
        // Held until the stage starts: the first frames can be slow in coming.
        screen.press(w, XK_Return);
        EXPECT_TRUE(game.waitForOutput(STAGE_LOADED, 60));
        screen.release(XK_Return);
        for (int stage = 1; stage <= stages; stage++) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            // Forty frames of walking reach the hole mark; the box stops the
            // rest. The crack fires once however long space is held: a long
            // hold is seen by a frame even when the loaded machine draws
            // few of them.
            screen.tap(w, XK_w, 1500);
            screen.tap(w, XK_space, 1000);
            // The next stage's maps load in the frame that ends this one.
            const bool next = waitFor([&] { return count(game.output(), STAGE_LOADED) > (size_t)stage; }, 60);
            EXPECT_TRUE(next) << "stage " << stage << " was not won";
        }
        screen.press(w, XK_Escape);
        screen.release(XK_Escape);
        EXPECT_EQ(game.waitForExit(30), 0);
        return readText(errors);
    }

    // The kept run's time in frames, or 0 when it is no kept run of the stage.
    int keptFrames(int stage) const
    {
        const std::string text = readText(kept(stage));
        int frames = 0;
        std::string error;
        StageFile none{};
        EXPECT_TRUE(readKeptRun(text.data(), text.size(), stage, none, &frames, &error)) << error << "\n" << text;
        return frames;
    }

    // The menu's picture and then stage 1's, a second into it, in a window
    // of the game's own size.
    std::pair<Snapshot, Snapshot> menuAndPlay()
    {
        Game game(GAME_BINARY, dir.path(), dir.path() + "/look.err", {"--user-dir", user(), "-geometry", "880x660+0+0"});
        Window w = screen.waitForWindow(TITLE, 60);
        EXPECT_NE(w, 0u);
        EXPECT_TRUE(waitForMenu(screen.display(), w, 60));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Snapshot menu = snapshot(screen.display(), w);
        screen.press(w, XK_Return);
        EXPECT_TRUE(game.waitForOutput(STAGE_LOADED, 60));
        screen.release(XK_Return);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Snapshot play = snapshot(screen.display(), w);
        screen.press(w, XK_Escape);
        screen.release(XK_Escape);
        EXPECT_EQ(game.waitForExit(30), 0);
        return {menu, play};
    }

    // Plays a file back at full speed; its exit status.
    int replay(const std::string &file, const std::vector<std::string> &more = {})
    {
        Game game(GAME_BINARY, dir.path(), dir.path() + "/replay.err",
                  join(join({"--replay", file, "--fast"}, more), SMALL_WINDOW));
        const int status = game.waitForExit(120);
        EXPECT_EQ(readText(dir.path() + "/replay.err"), "") << file;
        return status;
    }
};

} // namespace

TEST_F(RecordsE2E, AFirstWinIsKeptASlowerOneLeavesItAFasterOneReplacesIt)
{
    EXPECT_EQ(winStages(1, 0, {"--no-save"}), "");
    EXPECT_FALSE(fs::exists(user())) << "--no-save kept something";
    EXPECT_EQ(winStages(1, 1.5), "");
    ASSERT_TRUE(fs::exists(kept(1)));
    EXPECT_FALSE(fs::exists(user() + "/settings")) << "stage 2, begun by the win, is no choice made on the menu";
    const std::string first = readText(kept(1));
    const int firstFrames = keptFrames(1);
    EXPECT_GT(firstFrames, 100) << "a second and a half stood still before the walk";

    EXPECT_EQ(winStages(1, 3.5), "");
    EXPECT_EQ(readText(kept(1)), first) << "a slower win replaced the kept one";

    EXPECT_EQ(winStages(1, 0), "");
    EXPECT_NE(readText(kept(1)), first);
    EXPECT_LT(keptFrames(1), firstFrames) << "the faster win is the kept one";
    EXPECT_EQ(fs::directory_iterator(user() + "/best")->path().filename(), "stage1.replay")
        << "nothing else is left in the folder";
}

TEST_F(RecordsE2E, KeptRunsPlayBackToTheirWinAndWatchingKeepsNothing)
{
    EXPECT_EQ(winStages(2, 0.5), "");
    ASSERT_TRUE(fs::exists(kept(1)));
    ASSERT_TRUE(fs::exists(kept(2)));
    Replay second;
    std::string error;
    const std::string text = readText(kept(2));
    ASSERT_TRUE(parseReplay(text.data(), text.size(), &second, &error)) << error;
    EXPECT_TRUE(second.start.afterWin) << "stage 2 began in the frame that won stage 1";
    EXPECT_EQ(second.stages.size(), 1u);

    const std::string watcher = dir.path() + "/watcher";
    EXPECT_EQ(replay(kept(1), {"--user-dir", watcher}), 0);
    EXPECT_EQ(replay(kept(2), {"--user-dir", watcher}), 0);
    EXPECT_FALSE(fs::exists(watcher)) << "watching a replay kept something";
}

// Nothing kept: the menu and the stage look as they always have. A best run
// kept: its time shows beside the chosen stage and under the timer, and
// nothing else on the menu changes.
TEST_F(RecordsE2E, TheKeptBestTimeShowsOnTheMenuAndUnderTheTimer)
{
    const auto before = menuAndPlay();
    EXPECT_FALSE(fs::exists(user())) << "a start and a quit keep nothing";
    EXPECT_EQ(winStages(1, 0), "");
    const auto after = menuAndPlay();
    ASSERT_GT(before.first.width, 0);
    ASSERT_GT(after.first.width, 0);
    // The stage entry's line, right of its '>'; then the rest of the menu.
    EXPECT_GT(changed(before.first, after.first, 555, 360, 880, 400), 0.01);
    EXPECT_EQ(changed(before.first, after.first, 0, 0, 555, 660), 0.0);
    EXPECT_EQ(changed(before.first, after.first, 555, 400, 880, 660), 0.0);
    EXPECT_EQ(changed(before.first, after.first, 555, 0, 880, 360), 0.0);
    // Under the timer's line.
    EXPECT_GT(changed(before.second, after.second, 80, 555, 300, 585), 0.01);
}

namespace {

class SettingsE2E : public DesktopSuite {
protected:
    std::string user() const { return dir.path() + "/user"; }

    // Starts the game on the user folder, takes the menu's picture, sends
    // the keys and takes it again, then quits: the two pictures.
    std::pair<Snapshot, Snapshot> menuKeys(const std::vector<unsigned long> &keys,
                                           const std::vector<std::string> &options = {})
    {
        Game game(GAME_BINARY, DATA, dir.path() + "/menu.err",
                  join(join({"--user-dir", user()}, options), {"-geometry", "880x660+0+0"}));
        Window w = screen.waitForWindow(TITLE, 60);
        EXPECT_NE(w, 0u);
        EXPECT_TRUE(waitForMenu(screen.display(), w, 60));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Snapshot before = snapshot(screen.display(), w);
        // Each key is held until the menu shows what it did (on a loaded
        // machine a frame comes late), then let go for a while: the menu
        // sees a press by its edge, so a key must be seen up before it is
        // seen down again.
        Snapshot after = before;
        for (unsigned long key : keys) {
            const Snapshot shown = after;
            screen.press(w, key);
            waitFor([&] { return changed(shown, after = snapshot(screen.display(), w), 0, 0, 880, 660) > 0; }, 10);
            screen.release(key);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        after = snapshot(screen.display(), w);
        screen.press(w, XK_Escape);
        screen.release(XK_Escape);
        EXPECT_EQ(game.waitForExit(30), 0);
        EXPECT_EQ(readText(dir.path() + "/menu.err"), "");
        return {before, after};
    }
};

} // namespace

// Stage 2, 45 seconds and speed 2 chosen with the arrows, the highlight back
// on PLAY: the next start's menu is that picture, and the file says so.
TEST_F(SettingsE2E, TheMenusChoicesAreThereAfterARestartAndAnOptionIsNotSaved)
{
    const auto chosen =
        menuKeys({XK_Down, XK_Right, XK_Down, XK_Right, XK_Down, XK_Left, XK_Up, XK_Up, XK_Up});
    ASSERT_GT(chosen.second.width, 0);
    EXPECT_GT(changed(chosen.first, chosen.second, 0, 0, 880, 660), 0.0) << "the keys changed the menu";
    const std::string settings = readText(user() + "/settings");
    EXPECT_NE(settings.find("\nstage 2\ntime 45\nspeed 2\n"), std::string::npos) << settings;

    const auto again = menuKeys({});
    EXPECT_EQ(changed(chosen.second, again.first, 0, 0, 880, 660), 0.0) << "the kept menu differs";
    EXPECT_EQ(readText(user() + "/settings"), settings) << "nothing changed, nothing written";

    // --volume holds for its run alone; the stage chosen in it is kept.
    menuKeys({XK_Down, XK_Right, XK_Up}, {"--volume", "40"});
    const std::string later = readText(user() + "/settings");
    EXPECT_NE(later.find("\nstage 3\n"), std::string::npos) << later;
    EXPECT_EQ(later.find("volume"), std::string::npos) << later;
}

// A test that starts the game ends it on every way out. An inner run of
// this program starts the game on the committed data, waits for its menu,
// tells us the game's process id, and then fails an assertion and goes on
// to its next test, aborts, or hangs until it is killed as a timeout kills
// it. No process of the game's group may be left: after the failed
// assertion while the inner run still lives, after the other two once the
// inner run is gone.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "child.h"
#include "island.h"
#include "xdrive.h"

namespace {

const char *const WAY_OUT = "TREMORANT_INNER_WAY_OUT";
const char *const REPORT_DIR = "TREMORANT_INNER_REPORT_DIR";

std::string reportFile(const char *name)
{
    return std::string(getenv(REPORT_DIR)) + "/" + name;
}

// The inner run, two tests in this order; only the test below starts it.
TEST(DISABLED_InnerRun, StartsTheGameAndFails)
{
    const char *way = getenv(WAY_OUT);
    ASSERT_TRUE(way && getenv(REPORT_DIR));
    Game game(GAME_BINARY, std::string(PROJECT_SOURCE_DIR_PATH) + "/data");
    ASSERT_TRUE(game.waitForOutput("CONTROLES", 60)) << game.output();
    std::ofstream(reportFile("game.pid")) << game.pid() << std::endl;
    const std::string wayOut = way;
    if (wayOut == "abort")
        abort();
    if (wayOut == "hang")
        pause();
    FAIL() << "failing on purpose";
}

TEST(DISABLED_InnerRun, ThenLivesOn)
{
    std::ofstream(reportFile("next.test")) << "running" << std::endl;
    pause();
}

pid_t readPid(const std::string &path)
{
    std::ifstream in(path);
    long pid = 0;
    in >> pid;
    return (pid_t)pid;
}

bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

TEST(NoOrphans, AFailedRunLeavesNoGameBehind)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    TempDir dir;
    const std::string pidFile = dir.path() + "/game.pid", nextTest = dir.path() + "/next.test";
    const struct {
        const char *way;
        int status; // the inner run's end: 128 + the signal that ended it
    } cases[] = {{"assert", 128 + SIGKILL}, {"abort", 128 + SIGABRT}, {"hang", 128 + SIGKILL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        unlink(pidFile.c_str());
        unlink(nextTest.c_str());
        Child inner([&] {
            setenv(WAY_OUT, c.way, 1);
            setenv(REPORT_DIR, dir.path().c_str(), 1);
            // Its report is not ours.
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            execl("/proc/self/exe", "inner", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=DISABLED_InnerRun.*", (char *)nullptr);
        });
        ASSERT_TRUE(waitFor([&] { return readPid(pidFile) > 0 || !inner.running(); }, 90));
        pid_t game = readPid(pidFile);
        ASSERT_GT(game, 0) << "the inner run started no game";
        if (std::string(c.way) == "assert") {
            ASSERT_TRUE(waitFor([&] { return exists(nextTest) || !inner.running(); }, 30));
            EXPECT_FALSE(groupAlive(game)) << "game " << game << " left running by a failed test";
            EXPECT_TRUE(inner.running());
        }
        if (std::string(c.way) == "hang") {
            EXPECT_TRUE(groupAlive(game)) << "the check sees a running game";
            kill(inner.pid(), SIGKILL);
        }
        if (std::string(c.way) == "assert")
            kill(inner.pid(), SIGKILL);
        EXPECT_EQ(inner.waitForExit(60), c.status);
        // The kernel signals an orphan soon after its parent's death, not at once.
        EXPECT_TRUE(waitFor([&] { return !groupAlive(game); }, 10)) << "game " << game << " left running";
    }
}

} // namespace

// What the game keeps in the player's folder: a version 4 replay reads back
// as written; a kept file that cannot be used (truncated, binary, another
// version, too large, a folder in its place, a lost run, a run of another
// stage) is set aside whole under a new name with one line, and the next
// best run is kept; a folder that cannot be written gives one line and
// keeps nothing more; and a writer killed at any moment leaves the old
// file or the new one whole, never a torn one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "child.h"
#include "console.h"
#include "files.h"
#include "ghost.h"
#include "island.h"
#include "options.h"
#include "platform.h"
#include "proof.h"
#include "random.h"
#include "records.h"
#include "settings.h"
#include "replay_file.h"
#include "replay.h"
#include "stage.h"
#include "state.h"

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// A won run of stage 1 alone, decided in frame `decided`.
ReplayStage wonStage(int decided)
{
    ReplayStage stage;
    stage.stage = 1;
    // Key entries name the frame where the held set changes, and the reader refuses frames that
    // repeat or go backwards, so 0, 40, 41 must stay in rising order. KEY_CRACK is held for frame
    // 40 alone.
    stage.keys = {{0, KEY_UP}, {40, KEY_CRACK}, {41, 0}};
    // The run goes on 200 frames past the deciding one, since the reader refuses a stage decided
    // after its end. A run decided in frame 316 is 516 frames long.
    stage.frames = decided + 200;
    // The reader wants a checksum at each full REPLAY_CHECK_FRAMES and refuses an end line that
    // comes with one missing. With checkpoints at 79, 158 and so on, 516 frames need 516 / 79 = 6
    // of them; the values themselves are arbitrary.
    for (int n = 1; n <= stage.frames / REPLAY_CHECK_FRAMES; n++)
        stage.checks.push_back(0x1000u * (unsigned)n);
    stage.won = true;
    stage.sum = 0xabcdef01u;
    stage.decided = decided;
    return stage;
}

// Gives the version 4 text of a run holding one stage on its own. Its start line says "won"
// because afterWin is true, so the word " won " stands twice in the text: once here and once in
// the end line.
std::string keptText(int decided)
{
    Replay run;
    run.seed = 77;
    run.alone = true;
    run.start = {0x0123456789abcdefull, true};
    run.stages.push_back(wonStage(decided));
    return replayText(run);
}

TEST(KeptRuns, AStageOnItsOwnReadsBackAsWrittenAndPlaysWhereItBegan)
{
    const std::string text = keptText(316);
    // The first "stage 1" opens the stage line, so the part before it is exactly the three header
    // lines. The random state must keep its leading zero to fill 16 digits.
    EXPECT_EQ(text.substr(0, text.find("stage 1")),
              "tremorant-replay 4\nseed 77\nstart 0123456789abcdef won decided 316\n");
    Replay read;
    std::string error;
    ASSERT_TRUE(parseReplay(text.data(), text.size(), &read, &error)) << error;
    EXPECT_TRUE(read.alone);
    EXPECT_EQ(read.start.random, 0x0123456789abcdefull);
    EXPECT_TRUE(read.start.afterWin);
    ASSERT_EQ(read.stages.size(), 1u);
    EXPECT_EQ(read.stages[0].decided, 316);
    // Writing the read run again and comparing the whole text covers the keys, checksums and sum,
    // which are not compared one by one above.
    EXPECT_EQ(replayText(read), text);

    // A kept run is ranked by its deciding frame and not by its length: 316 comes back here
    // although the stage lasts 516 frames. The empty StageFile stands in the place of an island,
    // which a numbered stage does not have.
    int frames = 0;
    StageFile none{};
    EXPECT_TRUE(readKeptRun(text.data(), text.size(), 1, none, &frames, &error)) << error;
    EXPECT_EQ(frames, 316);
}

TEST(KeptRuns, AStartLineThatIsWrongIsRefusedWithItsLine)
{
    const std::string stage = "stage 1 time 30 speed 3 ready -\nend 5 won 00000000\n";
    const struct {
        std::string start, error;
    } cases[] = {
        {"start 0123456789abcdef menu decided 3\n" + stage + stage,
         "line 6: a file of one stage on its own holds no other stage"},
        {"start 0123456789abcdeg menu decided 3\n" + stage,
         "line 3: the generator's state '0123456789abcdeg' is not 16 hexadecimal digits"},
        {"start 0123456789abcdef lost decided 3\n" + stage,
         "line 3: the third line reads 'start STATE menu|won decided FRAME [island]'"},
        {"start 0123456789abcdef menu decided 0\n" + stage,
         "line 3: the decided frame '0' is not a number from 1 to 9999999"},
        {"start 0123456789abcdef menu decided 6\n" + stage, "line 4: the stage was decided in frame 6, after its end"},
        {"stage 1 time 30 speed 3 ready -\n", "line 3: the third line reads 'start STATE menu|won decided FRAME [island]'"},
    };
    for (const auto &c : cases) {
        const std::string text = "tremorant-replay 4\nseed 1\n" + c.start;
        Replay read;
        std::string error;
        EXPECT_FALSE(parseReplay(text.data(), text.size(), &read, &error)) << c.start;
        EXPECT_EQ(error, c.error) << c.start;
    }
}

TEST(KeptSettings, ReadBackAsWrittenAndRefusedWithTheLineAtFault)
{
    // The music setting is left alone on purpose: no music line may be written for it, and it must
    // still be -1 after reading.
    Settings chosen;
    chosen.stage = 7;
    chosen.time = 45;
    chosen.speed = 1;
    chosen.volume = 0;
    chosen.camera = 2;
    chosen.distance = 13.9f;
    const std::string text = settingsText(chosen);
    EXPECT_EQ(text, "tremorant-settings 1\nstage 7\ntime 45\nspeed 1\nvolume 0\ncamera 2\ndistance 13.9\n");
    Settings read;
    std::string error;
    ASSERT_TRUE(parseSettings(text.data(), text.size(), &read, &error)) << error;
    EXPECT_EQ(settingsText(read), text);
    EXPECT_EQ(read.music, -1) << "a line left out leaves the game's own value";

    // One message serves both an unknown name and a value out of range. The distances 14.1 and 3.9
    // are refused, while 13.9 was accepted above.
    const std::string bad = "line 2: not a setting this game knows, or out of its range";
    const struct {
        std::string text, error;
    } cases[] = {
        {"", "the file is empty"},
        {"tremorant-settings 2\n", "line 1: not a settings file of version 1"},
        {"tremorant-settings 1\nstage 10\n", bad},
        {"tremorant-settings 1\ntime 40\n", bad},
        {"tremorant-settings 1\nvolume -1\n", bad},
        {"tremorant-settings 1\ndistance 14.1\n", bad},
        {"tremorant-settings 1\ndistance 3.9\n", bad},
        {"tremorant-settings 1\nspeed 2", "line 2: the line is cut short (no line end)"},
        {"tremorant-settings 1\nname ../../x\n", bad},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(parseSettings(c.text.data(), c.text.size(), &read, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Gives each test a folder path of its own and closes the records afterwards. The folder itself is
// not made, so a test that needs it or its "best" folder on disk creates them first.
class KeptFolder : public ::testing::Test {
protected:
    TempDir dir;
    // Members are initialised in the order they are declared, so dir must stay above folder, and
    // folder above best.
    std::string folder = dir.path() + "/user";
    std::string best = folder + "/best/stage1.replay";
    // TearDown runs before the members are destroyed, so the records are closed while dir still
    // exists.
    void TearDown() override { recordsClose(); }
};

TEST_F(KeptFolder, ADamagedKeptFileIsSetAsideWithOneLineAndTheNextBestIsKept)
{
    const std::string good = keptText(300);
    // Adding 4 to the position keeps the line break and the word "end" and drops the rest, so the
    // last line has neither its values nor a line end.
    const std::string cut = good.substr(0, good.rfind("\nend ") + 4);
    const std::string cutLine = std::to_string(std::count(cut.begin(), cut.end(), '\n') + 1);
    // Each case pairs the bytes found at start with the reason expected in the message. The binary
    // case gives its length, 16, because it holds zero bytes that would end a plain literal early;
    // the oversized one passes the limit by the length of the good text in front.
    const struct {
        const char *what;
        std::string bytes; // empty: a folder in the file's place
        std::string why;
    } cases[] = {
        {"truncated", cut, "line " + cutLine + ": the line is cut short (no line end)"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 1: not a replay file (it must begin with 'tremorant-replay 2, 3 or 4')"},
        {"another version", "tremorant-replay 9\nseed 1\n", "line 1: format version '9'; this game reads versions 2, 3 or 4"},
        {"a whole run, not a stage on its own", "tremorant-replay 2\nseed 1\nstage 1 time 30 speed 3 ready -\nend 5 won 00000000\n",
         "not a stage on its own (a replay of version 4)"},
        {"oversized", good + std::string(KEPT_FILE_MAX_BYTES, 'k'), "larger than 1048576 bytes"},
        {"a folder in the file's place", "", "a folder, not a file"},
        {"a lost run", [&] {
             std::string lost = good;
             lost.replace(lost.rfind(" won "), 5, " lost ");
             return lost;
         }(), "a lost run"},
        {"a run of another stage", [&] {
             std::string other = good;
             other.replace(other.find("stage 1 "), 8, "stage 2 ");
             return other;
         }(), "a run of another stage"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder. A leftover stage1.replay.unreadable would push
        // the next file to the name with "-2" and break the expected message.
        fs::remove_all(folder);
        fs::create_directories(folder + "/best");
        if (c.bytes.empty())
            fs::create_directories(best + "/inside");
        else
            writeText(best, c.bytes);

        CaptureStderr();
        recordsOpen(folder);
        const std::string said = GetCapturedStderr();
        // The whole of stderr is compared, so a second line or any other output fails the case as
        // well.
        EXPECT_EQ(said, "tremorant: " + best + ": " + c.why + "; set aside as stage1.replay.unreadable\n");
        // Zero means that no best is kept for the stage, so a win of any length can take the
        // place.
        EXPECT_EQ(keptBestFrames(1), 0);
        EXPECT_FALSE(fs::exists(best));
        // The folder is moved with what it holds, which the entry "inside" shows.
        if (c.bytes.empty())
            EXPECT_TRUE(fs::is_directory(best + ".unreadable/inside"));
        else
            EXPECT_EQ(readText(best + ".unreadable"), c.bytes) << "set aside as it was";

        // Play goes on: the next win is kept, and read back at the next start.
        CaptureStderr();
        keepStageRun(5, ReplayStart{}, wonStage(400));
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(keptBestFrames(1), 400);
        CaptureStderr();
        // Opening again makes the 400 come from the file on disk and not from memory. The file set
        // aside earlier must not cause another line.
        recordsOpen(folder);
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(keptBestFrames(1), 400);
    }
}

TEST_F(KeptFolder, ASecondDamagedFileIsSetAsideBesideTheFirstNeverOverIt)
{
    fs::create_directories(folder + "/best");
    // The text has no line break, so it fails as a first line cut short. The name ending in
    // ".unreadable" is already taken, and the new file gets the first free number, 2.
    writeText(best, "first");
    writeText(best + ".unreadable", "set aside before");
    CaptureStderr();
    recordsOpen(folder);
    EXPECT_EQ(GetCapturedStderr(), "tremorant: " + best +
                                       ": line 1: the line is cut short (no line end); set aside as "
                                       "stage1.replay.unreadable-2\n");
    EXPECT_EQ(readText(best + ".unreadable"), "set aside before");
    EXPECT_EQ(readText(best + ".unreadable-2"), "first");
}

// With every name beside it taken, a damaged file stays where it is, and
// neither a best run nor a change of settings is written over it.
TEST_F(KeptFolder, ADamagedFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    const std::string settings = folder + "/settings";
    fs::create_directories(folder + "/best");
    for (const std::string &path : {best, settings}) {
        writeText(path, "damaged");
        writeText(path + ".unreadable", "taken");
        for (int n = 2; n <= 99; n++)
            writeText(path + ".unreadable-" + std::to_string(n), "taken");
    }
    const int camera = camMode;
    CaptureStderr();
    recordsOpen(folder);
    settingsOpen(folder);
    keepStageRun(5, ReplayStart{}, wonStage(400));
    camMode = camera == 0 ? 1 : 0;
    settingsKeepChanges();
    camMode = camera;
    const std::string said = GetCapturedStderr();
    settingsOpen("");

    const std::string left =
        ": line 1: the line is cut short (no line end); it cannot be set aside and is left as it is\n";
    EXPECT_EQ(said, "tremorant: " + best + left + "tremorant: " + settings + left);
    EXPECT_EQ(readText(best), "damaged");
    EXPECT_EQ(readText(settings), "damaged");
    EXPECT_EQ(keptBestFrames(1), 0);
    EXPECT_EQ(wonRunStage, 1) << "the win is still the last won run";
}

TEST_F(KeptFolder, OnlyAFasterWinReplacesTheKeptOne)
{
    recordsOpen(folder);
    EXPECT_FALSE(fs::exists(folder)) << "a start alone makes no folder";
    keepStageRun(5, ReplayStart{}, wonStage(400));
    const std::string first = readText(best);
    // With 100 frames this run would beat 400 if it counted, so only its being lost can keep it
    // out.
    ReplayStage lost = wonStage(100);
    lost.won = false;
    // An equal time is no improvement: 400 against 400 leaves the file as it is, byte for byte.
    // One frame less, 399, is enough to replace it below.
    for (const ReplayStage &notBetter : {wonStage(400), wonStage(401), lost}) {
        keepStageRun(5, ReplayStart{}, notBetter);
        EXPECT_EQ(readText(best), first);
    }
    keepStageRun(5, ReplayStart{}, wonStage(399));
    EXPECT_EQ(keptBestFrames(1), 399);
    EXPECT_NE(readText(best), first);
    EXPECT_EQ(keptBestRunText(1), readText(best));
    // bestRunFrames follows the stage that begins: it is 399 for stage 1 and goes back to 0 for
    // stage 2, which has no kept run.
    recordsStageBegins(1);
    EXPECT_EQ(bestRunFrames, 399);
    recordsStageBegins(2);
    EXPECT_EQ(bestRunFrames, 0);
}

// The last won run is what the page shares: every stage won, kept as the
// best or not, as the kept file holds it; a lost stage leaves it.
TEST_F(KeptFolder, EveryWinIsTheLastWonRunWhetherItIsKeptOrNot)
{
    recordsOpen(folder);
    // The counter is global and may hold wins from tests run earlier in the same process, so only
    // its growth is compared.
    const int before = wonRunCount;
    keepStageRun(5, ReplayStart{}, wonStage(400));
    EXPECT_EQ(wonRunText, readText(best));
    keepStageRun(5, ReplayStart{}, wonStage(450));
    EXPECT_EQ(wonRunCount, before + 2);
    EXPECT_EQ(wonRunStage, 1);
    Replay run;
    std::string error;
    int frames = 0;
    // The last won run must pass the same reader as a kept file, which shows that the text is
    // complete and not a shortened form.
    ASSERT_TRUE(parseKeptRun(wonRunText.data(), wonRunText.size(), 1, StageFile{}, &run, &frames, &error)) << error;
    EXPECT_EQ(frames, 450) << "the slower win, which is not kept";
    EXPECT_EQ(keptBestFrames(1), 400);
    ReplayStage lost = wonStage(100);
    lost.won = false;
    keepStageRun(5, ReplayStart{}, lost);
    EXPECT_EQ(wonRunCount, before + 2) << "a lost stage is no won run";
}

TEST_F(KeptFolder, AFolderThatCannotBeWrittenGivesOneLineAndPlayGoesOn)
{
    // A file where the folder would be: no system lets a folder be made
    // there, whoever runs the test.
    writeText(folder, "in the way");
    // Opening is left outside the capture, so the single line counted below has to come from the
    // two attempts to keep a run.
    recordsOpen(folder);
    CaptureStderr();
    keepStageRun(5, ReplayStart{}, wonStage(400));
    // This win is faster than the one before and would be written if keeping were still on. It
    // must pass without a second line.
    keepStageRun(5, ReplayStart{}, wonStage(300));
    const std::string said = GetCapturedStderr();
    // Searching backwards from position 0 tests for a prefix. The reason between the prefix and
    // the closing words is left open.
    EXPECT_EQ(said.rfind("tremorant: " + folder + "/best: ", 0), 0u) << said;
    EXPECT_NE(said.find("; nothing more is kept in this run\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(recordsKeeping());
    EXPECT_EQ(readText(folder), "in the way");
}

// A child writes two large texts in turn over one file as fast as it can;
// it is killed at random moments, and each time the file holds one of them
// whole.
TEST_F(KeptFolder, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole)
{
    const std::string path = dir.path() + "/kept.replay";
    // The lengths differ, 300001 and 200001 bytes, so the size printed on a failure helps to tell
    // what was left behind. A mix of both texts matches neither.
    const std::string texts[2] = {std::string(300000, 'a') + "\n", std::string(200000, 'b') + "\n"};
    std::string error;
    // One whole file is in place before the first child starts, so even a kill before any write
    // finds a valid old file.
    ASSERT_TRUE(platformWriteWhole(path, texts[0], &error)) << error;
    std::mt19937 draw(12345);
    int kills = 0, sawNew = 0;
    for (; kills < 60; kills++) {
        Child writer([&] {
            // Counting from 1 makes each child begin with the b text, then alternate. The loop has
            // no end, so the child can stop only by being killed.
            for (int n = 1;; n++) {
                std::string ignored;
                platformWriteWhole(path, texts[n % 2], &ignored);
            }
        });
        // The wait is 500 to 20499 microseconds. The seed fixes the waits, but where in a write
        // the kill lands still depends on the scheduler.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + draw() % 20000));
        kill(writer.pid(), SIGKILL);
        // SIGKILL cannot be caught, so the child gets no chance to tidy up. The status 128 +
        // SIGKILL also shows that it was still running and had not ended by itself.
        ASSERT_EQ(writer.waitForExit(10), 128 + SIGKILL);
        const std::string kept = readText(path);
        ASSERT_TRUE(kept == texts[0] || kept == texts[1]) << "kill " << kills << ": " << kept.size() << " bytes";
        sawNew += kept == texts[1];
    }
    EXPECT_GE(kills, 50);
    EXPECT_GT(sawNew, 0) << "no kill came after a whole write: the test shows nothing";
}

} // namespace

namespace {

// The player's own stage started as PLAY starts it, up to its first frame's
// beginning, where the recording of the run takes the stage.
void startOwnStage()
{
    // The old value is put back at the end, so the caller's choice survives. The line about a run
    // set aside still reaches stderr while this is true, as the race test captures it from inside
    // this function.
    const bool silent = consoleSilent;
    consoleSilent = true;
    randomSeed(1);
    // The seed recorded must be the one given to randomSeed just above, or the recording would not
    // describe the numbers this stage draws.
    recordStart(1, &ownStage);
    gameStage = OWN_STAGE;
    stageInit();
    onMenu = false;
    replayFrameBegin();
    consoleSilent = silent;
}

// A run that no longer cracks: still a replay of a won stage to its reader,
// but the rules see it lose.
std::string withoutCracks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    // Removing "_" from "keys 40 _" leaves a blank before the line break, which the reader
    // refuses, so "-" for no keys is put in. The search resumes at the same place and moves on,
    // because " -" no longer matches.
    for (size_t at = 0; (at = text.find(" \n", at)) != std::string::npos;)
        text.replace(at, 2, " -\n");
    return text;
}

} // namespace

TEST_F(KeptFolder, AKeptBestIsRacedAsItsStageStartsAndOneThatDoesNotWinAsItClaimsIsSetAside)
{
    optionGhostFile = nullptr; // no race: the kept best is the ghost
    recordsOpen(folder);
    ASSERT_FALSE(proveOwnStage(dumbbellStage()).empty());
    // This local number hides the fixture's path of the same name; the file of this test is in
    // path.
    const int best = keptBestFrames(OWN_STAGE);
    ASSERT_GT(best, 0) << "the proof's win is kept";
    const std::string path = folder + "/" + bestRunName(OWN_STAGE, ownStage);

    startOwnStage();
    EXPECT_TRUE(ghostBelongsTo(OWN_STAGE, ownStage)) << "the kept run is the ghost";
    EXPECT_EQ(ghostWinFrame(), best);
    EXPECT_EQ(bestRunFrames, best);

    const std::string kept = readText(path);
    // The assertion below makes sure that the edit found something to remove. Without it an
    // unchanged, valid run could go through the second half.
    const std::string edited = withoutCracks(kept);
    ASSERT_NE(edited, kept);
    writeText(path, edited);
    CaptureStderr();
    recordsOpen(folder);
    EXPECT_EQ(GetCapturedStderr(), "") << "its reader takes it";
    // The reader takes the deciding frame from the file's own claim, so the edited run still
    // counts with its old time. Only playing it, as the stage starts, shows that the claim does
    // not hold.
    ASSERT_EQ(keptBestFrames(OWN_STAGE), best);

    CaptureStderr();
    startOwnStage();
    const std::string said = GetCapturedStderr();
    EXPECT_EQ(said.rfind("tremorant: " + path + ": the run does not ", 0), 0u) << said;
    // bestRunName gives a path below the folder, beginning with "best/". Dropping those 5
    // characters leaves the bare file name that the message uses.
    EXPECT_NE(said.find("; set aside as " + bestRunName(OWN_STAGE, ownStage).substr(5) + ".unreadable\n"),
              std::string::npos)
        << said;
    EXPECT_FALSE(ghostPrepared());
    EXPECT_EQ(bestRunFrames, 0);
    EXPECT_EQ(keptBestFrames(OWN_STAGE), 0) << "the next win is kept";
    EXPECT_EQ(readText(path + ".unreadable"), edited);
    // The flag is global, and startOwnStage cleared it; later tests in this process find the menu
    // again.
    onMenu = true;
}

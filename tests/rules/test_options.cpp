// The program's own options: read and removed before the toolkit sees the
// command line, which keeps the toolkit's options in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "island.h"
#include "options.h"

namespace {

// What one parse() call gave. `left` is filled only when the status is OPTIONS_PLAY; after any
// other status it stays empty. Moving a Parsed hands over the storage pointer without moving the
// strings, so the option globals stay valid. Assigning a new result to the same variable frees the
// old strings.
struct Parsed {
    int status;
    std::vector<std::string> left; // what the toolkit gets, after the program name
    std::string out, err;
    // The command line itself, which the option globals point into: kept
    // where it is for as long as the result lives.
    std::unique_ptr<std::vector<std::string>> storage;
};

// Runs parseOptions on a command line built from `args`, with the program name put in front, and
// gathers the status, the remaining arguments and the text of both streams. The option globals
// keep the outcome after it returns, so a test reads them next to the result.
Parsed parse(const std::vector<std::string> &args)
{
    // The option globals outlive a call, so each is put back first; otherwise "--fast" from one
    // case would still be set in the next. The levels start at -1 because 0 is a level that can be
    // asked for.
    optionFullscreen = false;
    optionRecordFile = nullptr;
    optionReplayFile = nullptr;
    optionStageFile = nullptr;
    optionProveFile = nullptr;
    optionGhostFile = nullptr;
    optionFast = false;
    optionMute = false;
    optionVolume = -1;
    optionMusic = -1;
    optionUserDir = nullptr;
    optionNoSave = false;
    Parsed p;
    p.storage = std::make_unique<std::vector<std::string>>(1, "tremorant");
    std::vector<std::string> &storage = *p.storage;
    // Every string has to be in place before the first pointer is taken: an insert can reallocate
    // the vector and move the strings, which would leave earlier pointers dangling.
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &s : storage)
        argv.push_back(&s[0]);
    // As in main, a null follows the last argument and argc does not count it: for {"-iconic"}
    // argc is 2 and argv holds 3 pointers.
    argv.push_back(nullptr);
    int argc = (int)storage.size();

    // Both captures end before the first EXPECT below, so the text of a failed check is not
    // swallowed into `out` or `err`.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Takes the address of argc because the program's own options are removed in place: afterwards
    // argc is the shorter count and argv holds what remains.
    p.status = parseOptions(&argc, argv.data());
    p.out = testing::internal::GetCapturedStdout();
    p.err = testing::internal::GetCapturedStderr();
    // The shortened command line is looked at only when play goes on. It must still be a proper
    // one: the program name first and a null at the new argc.
    if (p.status == OPTIONS_PLAY) {
        EXPECT_EQ(argv[argc], nullptr);
        EXPECT_STREQ(argv[0], "tremorant");
        for (int i = 1; i < argc; i++)
            p.left.push_back(argv[i]);
    }
    return p;
}

// Makes two C strings comparable by content when either may be null, which a std::string cannot be
// built from. Null equals null this way; a file really named "(none)" would be mistaken for null,
// so no case may use that name.
std::string orNone(const char *s)
{
    return s ? s : "(none)";
}

// A command line that is accepted, with the arguments and option values it must leave. A null
// `record` or `replay` means the option was not given.
struct PlayCase {
    const char *what;
    std::vector<std::string> args;
    std::vector<std::string> left;
    bool fullscreen, fast;
    const char *record, *replay;
};

TEST(Options, OwnOptionsAreTakenAndTheToolkitsLeftInOrder)
{
    // 100001 characters, which must reach the toolkit uncut, unlike the shortened text of an
    // unknown option in an error message.
    const std::string longToolkit = "-" + std::string(100000, 'g');
    // FILE is whatever argument comes next, so "--record --fast" records to a file called "--fast"
    // and leaves optionFast false. Only the first "--" is removed: after it even "--bogus" is no
    // error, and a second "--" is passed on like any other argument.
    const std::vector<PlayCase> cases = {
        {"nothing", {}, {}, false, false, nullptr, nullptr},
        {"toolkit only", {"-display", ":5", "-geometry", "100x80+1+2", "-iconic"},
         {"-display", ":5", "-geometry", "100x80+1+2", "-iconic"}, false, false, nullptr, nullptr},
        {"mixed", {"-sync", "--fullscreen", "-display", ":1", "--fast", "--replay", "old.rec"},
         {"-sync", "-display", ":1"}, true, true, nullptr, "old.rec"},
        {"a file", {"--record", "run.rec", "-gldebug"}, {"-gldebug"}, false, false, "run.rec", nullptr},
        {"a FILE that looks like an option", {"--record", "--fast"}, {}, false, false, "--fast", nullptr},
        {"an empty argument goes to the toolkit", {"", "--fullscreen", ""}, {"", ""}, true, false, nullptr, nullptr},
        {"a single dash goes to the toolkit", {"-", "-x"}, {"-", "-x"}, false, false, nullptr, nullptr},
        {"a very long toolkit option", {longToolkit}, {longToolkit}, false, false, nullptr, nullptr},
        {"everything after -- goes to the toolkit", {"--fullscreen", "--", "--fast", "--bogus", "--"},
         {"--fast", "--bogus", "--"}, true, false, nullptr, nullptr},
        {"-- alone", {"--"}, {}, false, false, nullptr, nullptr},
    };
    for (const PlayCase &c : cases) {
        // `p` owns the strings that optionRecordFile and optionReplayFile point into, so it has to
        // live until the checks on them are done.
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.status, OPTIONS_PLAY) << c.what << ": " << p.err;
        EXPECT_EQ(p.left, c.left) << c.what;
        EXPECT_EQ(optionFullscreen, c.fullscreen) << c.what;
        EXPECT_EQ(optionFast, c.fast) << c.what;
        EXPECT_EQ(orNone(optionRecordFile), orNone(c.record)) << c.what;
        EXPECT_EQ(orNone(optionReplayFile), orNone(c.replay)) << c.what;
        // The joined text is empty only if neither stream got anything.
        EXPECT_EQ(p.out + p.err, "") << c.what;
    }
}

TEST(Options, TheUserFolderAndNoSaveAreTakenAndADirIsNeeded)
{
    Parsed p = parse({"--user-dir", "kept", "-iconic", "--no-save"});
    EXPECT_EQ(p.status, OPTIONS_PLAY) << p.err;
    EXPECT_EQ(p.left, std::vector<std::string>{"-iconic"});
    EXPECT_EQ(orNone(optionUserDir), "kept");
    EXPECT_TRUE(optionNoSave);
    // Only the first list spells out its type: the loop's element type is deduced from it, and the
    // bare list after it is converted to the same type. An absent DIR and an empty one must end
    // alike.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--user-dir"}, {"--user-dir", ""}}) {
        p = parse(args);
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.err, "tremorant: missing DIR after '--user-dir'; see 'tremorant --help'\n");
    }
}

// A command line that must not lead to play, with the status it ends in.
struct StopCase {
    const char *what;
    std::vector<std::string> args;
    int status;
    const char *err; // exact error line; null: stdout is checked instead
};

TEST(Options, BadOptionsEndWithOneLineAndStatusTwo)
{
    const std::string longOption = "--" + std::string(5000, 'x');
    // Arguments are judged from left to right, so "--bogus" is reported before "--help" is
    // reached. Clashes do not depend on the order given: "--replay" before "--record" is still
    // reported as '--record --replay'. A level is refused for its form as well as its size: "0100"
    // has one digit too many, though its value is 100.
    const std::vector<StopCase> cases = {
        {"unknown", {"--bogus"}, 2, "tremorant: unknown option '--bogus'; see 'tremorant --help'\n"},
        {"a value glued on", {"--fullscreen=yes"}, 2,
         "tremorant: unknown option '--fullscreen=yes'; see 'tremorant --help'\n"},
        {"after toolkit options", {"-iconic", "--Help"}, 2, "tremorant: unknown option '--Help'; see 'tremorant --help'\n"},
        {"missing FILE", {"--record"}, 2, "tremorant: missing FILE after '--record'; see 'tremorant --help'\n"},
        {"empty FILE", {"--replay", ""}, 2, "tremorant: missing FILE after '--replay'; see 'tremorant --help'\n"},
        {"very long", {longOption}, 2, nullptr},
        {"the first bad option wins over --help", {"--bogus", "--help"}, 2,
         "tremorant: unknown option '--bogus'; see 'tremorant --help'\n"},
        {"recording and replaying at once", {"--replay", "old.rec", "--record", "run.rec"}, 2,
         "tremorant: a run is either recorded or replayed, not both: '--record --replay'; see 'tremorant --help'\n"},
        {"--fast without a replay", {"--record", "run.rec", "--fast"}, 2,
         "tremorant: only a replay can go fast: '--fast'; see 'tremorant --help'\n"},
        {"missing stage FILE", {"--stage"}, 2, "tremorant: missing FILE after '--stage'; see 'tremorant --help'\n"},
        {"missing prove FILE", {"--prove", ""}, 2, "tremorant: missing FILE after '--prove'; see 'tremorant --help'\n"},
        {"missing ghost FILE", {"--ghost"}, 2, "tremorant: missing FILE after '--ghost'; see 'tremorant --help'\n"},
        {"proving a stage while racing", {"--prove", "a.txt", "--ghost", "b.rec"}, 2,
         "tremorant: --prove plays no window; it takes only --record: '--prove'; see 'tremorant --help'\n"},
        {"a stage and a replay", {"--stage", "a.txt", "--replay", "b.rec"}, 2,
         "tremorant: a replay brings its own stages: '--stage --replay'; see 'tremorant --help'\n"},
        {"proving a stage while playing one", {"--prove", "a.txt", "--stage", "a.txt"}, 2,
         "tremorant: --prove plays no window; it takes only --record: '--prove'; see 'tremorant --help'\n"},
        {"proving in full screen", {"--fullscreen", "--prove", "a.txt"}, 2,
         "tremorant: --prove plays no window; it takes only --record: '--prove'; see 'tremorant --help'\n"},
        {"a volume above 100", {"--volume", "101"}, 2,
         "tremorant: a whole percent from 0 to 100 must follow '--volume'; see 'tremorant --help'\n"},
        {"a signed volume", {"--music", "-5"}, 2,
         "tremorant: a whole percent from 0 to 100 must follow '--music'; see 'tremorant --help'\n"},
        {"a volume with a sign", {"--volume", "+50"}, 2,
         "tremorant: a whole percent from 0 to 100 must follow '--volume'; see 'tremorant --help'\n"},
        {"a volume with a unit", {"--volume", "50%"}, 2,
         "tremorant: a whole percent from 0 to 100 must follow '--volume'; see 'tremorant --help'\n"},
        {"a long volume", {"--music", "0100"}, 2,
         "tremorant: a whole percent from 0 to 100 must follow '--music'; see 'tremorant --help'\n"},
        {"no volume", {"--volume"}, 2,
         "tremorant: a whole percent from 0 to 100 must follow '--volume'; see 'tremorant --help'\n"},
        {"an empty volume", {"--music", ""}, 2,
         "tremorant: a whole percent from 0 to 100 must follow '--music'; see 'tremorant --help'\n"},
    };
    for (const StopCase &c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, c.status) << c.what;
        EXPECT_EQ(p.out, "") << c.what;
        // Only the very long option has no text here; its message is built and compared after the
        // loop.
        if (c.err) {
            EXPECT_EQ(p.err, c.err) << c.what;
        }
    }
    // A long option is cut in the message, which stays one line.
    Parsed p = parse({longOption});
    // The 200 characters kept include the two dashes, so the message shows "--", 198 times x and
    // then "...".
    EXPECT_EQ(p.err, "tremorant: unknown option '" + longOption.substr(0, 200) + "...'; see 'tremorant --help'\n");
}

TEST(Options, HelpAndVersionAnswerOnStandardOutput)
{
    // "--version" answers at once, so the bad option after it is never reported; with the bad one
    // first, the outcome is status 2.
    Parsed version = parse({"--version", "--bogus"});
    EXPECT_EQ(version.status, 0);
    // 10 is the length of "tremorant " with its space. substr throws when the start lies past the
    // end, so the min turns a too short output into an empty number and plain failed checks.
    const std::string number = version.out.substr(std::min<size_t>(10, version.out.size()));
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(version.out.rfind("tremorant ", 0), 0u) << version.out;
    EXPECT_EQ(number.find_first_not_of("0123456789.\n"), std::string::npos) << version.out;
    EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << version.out;
    // The shortest number with two dots and a line end, such as "1.2.3\n", has 6 characters. The
    // size is tested first because back() on an empty string is undefined.
    EXPECT_EQ(number.size() > 5 && number.back() == '\n', true) << version.out;
    EXPECT_EQ(version.err, "");

    // Help is also found behind a toolkit option and its value. Its text is kept as the model that
    // each "-h" below must match exactly.
    Parsed help = parse({"-display", ":3", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-h"}, {"-iconic", "-h", "--fullscreen"}, {"--mute", "-h"}}) {
        Parsed h = parse(args);
        // The three lists have 1, 3 and 2 arguments, so the count printed on failure tells which
        // one it was.
        EXPECT_EQ(h.status, 0) << args.size();
        EXPECT_EQ(h.out, help.out) << "-h is --help";
        EXPECT_EQ(h.err, "");
    }
    EXPECT_EQ(help.out.rfind("Usage: tremorant [OPTION]... [TOOLKIT OPTION]...\n", 0), 0u) << help.out;
    // Every option the parser takes, the toolkit's main ones and every key.
    for (const char *piece : {"  --fullscreen ", "  --record FILE ", "  --replay FILE ", "  --fast ", "  --mute ",
                              "  --stage FILE ", "  --prove FILE ", "\nStage files:\n  tremorant-stage 1 ", "web page has an editor",
                              "  --volume PERCENT ", "  --music PERCENT ", "\n  m ",
                              "  --version ", "  -h, --help ", "  -display DISPLAY ", "  -geometry WxH+X+Y ", "\nControls:\n",
                              "w/s or up/down", "a/d or left/right", "r (held)", "space", "\n  v ", "z/x", "Enter",
                              "Esc"})
        EXPECT_NE(help.out.find(piece), std::string::npos) << piece;
}

TEST(Options, SoundLevelsAndMute)
{
    // -1 means that no level was given, which keeps "--volume 0" apart from no option at all. The
    // last of two levels counts, so 50 and then 7 gives 7. "035" is read as decimal 35, not as an
    // octal number, which would be 29.
    const struct {
        std::vector<std::string> args;
        bool mute;
        int volume, music;
    } cases[] = {
        {{}, false, -1, -1},
        {{"--mute"}, true, -1, -1},
        {{"--volume", "0", "--music", "100"}, false, 0, 100},
        {{"--volume", "50", "-iconic", "--volume", "7"}, false, 7, -1},
        {{"--music", "035", "--mute"}, true, -1, 35},
    };
    for (const auto &c : cases) {
        Parsed p = parse(c.args);
        // Stops the test when the line is refused, since the globals checked next would then say
        // nothing about the case.
        ASSERT_EQ(p.status, OPTIONS_PLAY) << p.err;
        EXPECT_EQ(optionMute, c.mute);
        EXPECT_EQ(optionVolume, c.volume);
        EXPECT_EQ(optionMusic, c.music);
    }
    // The value leaves the command line together with its option, so the toolkit never sees a
    // stray "50".
    EXPECT_EQ(parse({"--volume", "50", "-iconic"}).left, std::vector<std::string>{"-iconic"});
}

TEST(Options, FilesAreAnchoredBeforeTheWorkingDirectoryChanges)
{
    // Compared as paths: Windows writes its own separators.
    namespace fs = std::filesystem;
    // Relative names are expected to resolve inside this folder, so it has to be created before
    // the first anchorOptionFiles().
    TempDir dir;
    const std::string absolute = (fs::path(dir.path()) / "b.rec").string();
    Parsed p = parse({"--record", "runs/a.rec", "--replay", absolute});
    // Turns relative names into full paths using the working directory of this moment, so it must
    // run before that directory changes. A name that is already absolute comes out as it was.
    anchorOptionFiles();
    EXPECT_EQ(fs::path(optionRecordFile), fs::path(dir.path()) / "runs/a.rec");
    EXPECT_EQ(std::string(optionReplayFile), absolute);
    // With the working directory moved to the root, a name still relative would now mean another
    // file; the anchored one must not change.
    fs::current_path(fs::path(dir.path()).root_path());
    EXPECT_EQ(fs::path(optionRecordFile), fs::path(dir.path()) / "runs/a.rec");
    // An option that was not given stays null through the anchoring and does not become the path
    // of the folder itself.
    p = parse({});
    anchorOptionFiles();
    EXPECT_EQ(optionRecordFile, nullptr);
    // The working directory is the root from here on, so "mine.txt" is now expected directly below
    // it and no longer in the temporary folder.
    p = parse({"--stage", "mine.txt", "--record", "run.rec"});
    ASSERT_EQ(p.status, OPTIONS_PLAY) << p.err;
    anchorOptionFiles();
    EXPECT_EQ(fs::path(optionStageFile), fs::path(dir.path()).root_path() / "mine.txt");
    // "--record" is the one option of the program's own that may go with "--prove"; toolkit
    // options may stay too. The globals now describe this parse and no longer that of `p`, which
    // is why optionStageFile is null below.
    Parsed q = parse({"--prove", "other.txt", "--record", "proof.rec", "-iconic"});
    ASSERT_EQ(q.status, OPTIONS_PLAY) << q.err;
    EXPECT_EQ(q.left, std::vector<std::string>{"-iconic"});
    anchorOptionFiles();
    EXPECT_EQ(fs::path(optionProveFile), fs::path(dir.path()).root_path() / "other.txt");
    EXPECT_EQ(optionStageFile, nullptr);
    // Racing a ghost goes together with a stage file and a recording, so all three are accepted in
    // one line.
    p = parse({"--ghost", "best.rec", "--stage", "mine.txt", "--record", "run.rec"});
    ASSERT_EQ(p.status, OPTIONS_PLAY) << p.err;
    anchorOptionFiles();
    EXPECT_EQ(fs::path(optionGhostFile), fs::path(dir.path()).root_path() / "best.rec");
}

// Toolkit arguments and the window place that must come out of them.
struct GeometryCase {
    const char *what;
    std::vector<std::string> args;
    WindowPlace place;
};

// On a 1280 x 1024 screen, from the game's own 880 x 660 at (50, 50).
TEST(Options, GeometryGivesTheWindowsSizeAndPlace)
{
    // Also the answer wherever a geometry is absent or unreadable, and the source of each part a
    // readable one leaves out.
    const WindowPlace own = {880, 660, 50, 50};
    // A minus counts from the far edge, less the window's size: "300x200-0-10" gives x = 1280 -
    // 300 - 0 = 980 and y = 1024 - 200 - 10 = 814, and "-10+0" gives x = 1280 - 880 - 10 = 390. A
    // faulty geometry is dropped whole: "300x200+" does not even keep its size. Sizes run from 1
    // to 32767. "-display" takes the next argument as its value, so a "-geometry" there starts no
    // geometry.
    const std::vector<GeometryCase> cases = {
        {"none", {"-iconic"}, own},
        {"size and place", {"-geometry", "440x330+20+30"}, {440, 330, 20, 30}},
        {"size only", {"-geometry", "=300X200"}, {300, 200, 50, 50}},
        {"place only", {"-geometry", "+20+30"}, {880, 660, 20, 30}},
        {"x only", {"-geometry", "300x200+7"}, {300, 200, 7, 50}},
        {"from the right and bottom", {"-geometry", "300x200-0-10"}, {300, 200, 980, 814}},
        {"from the right with our size", {"-geometry", "-10+0"}, {880, 660, 390, 0}},
        {"the last one wins", {"-geometry", "10x10", "-geometry", "20x20"}, {20, 20, 50, 50}},
        {"the display's name is not a geometry", {"-display", "-geometry", "10x10"}, own},
        {"missing value", {"-geometry"}, own},
        {"empty", {"-geometry", ""}, own},
        {"junk", {"-geometry", "junk"}, own},
        {"junk after", {"-geometry", "300x200+1+2x"}, own},
        {"width alone", {"-geometry", "300"}, own},
        {"height alone", {"-geometry", "x200"}, own},
        {"zero size", {"-geometry", "0x200"}, own},
        {"too large", {"-geometry", "32768x200"}, own},
        {"a huge number", {"-geometry", "99999999999999999999x2"}, own},
        {"largest", {"-geometry", "32767x32767"}, {32767, 32767, 50, 50}},
        {"sign without a number", {"-geometry", "300x200+"}, own},
    };
    for (const GeometryCase &c : cases) {
        std::vector<std::string> storage = {"tremorant"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char *> argv;
        for (std::string &s : storage)
            argv.push_back(&s[0]);
        // No null ends this argv, unlike the one in parse(), so the count alone says where the
        // arguments stop, also when "-geometry" is the last of them.
        const WindowPlace p = placeByGeometry((int)argv.size(), argv.data(), own, 1280, 1024);
        // Compared as lists of four numbers, so a failure prints the whole place and not just the
        // first part that differs.
        EXPECT_EQ(std::vector<int>({p.width, p.height, p.x, p.y}),
                  std::vector<int>({c.place.width, c.place.height, c.place.x, c.place.y}))
            << c.what;
    }
}

} // namespace

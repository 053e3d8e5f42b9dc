/*
 * Turns replay text into stages and stages back into such text. loadReplay takes in the bytes up
 * to a limit and hands them to parseReplay, where Reader cuts them into lines of words, readHead
 * takes the seed and what the version adds, and a StageReader checks one stage up to its end line.
 * The first fault ends the reading with a message that names its line; false with an empty message
 * means only that the text ran out. The writing functions keep to the order and spelling that the
 * readers demand.
 */
#include "replay_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>


namespace {

// The place of a letter is its key's bit: w is bit 0 and x bit 8. Reading and writing share the
// string, so moving a letter would change the meaning of recorded files.
const char KEY_LETTERS[] = "wsadr_vzx";
const unsigned READY_KEYS = KEY_LEFT | KEY_RIGHT | KEY_CRACK | KEY_CAMERA;
const size_t MAX_LINE = 80;
// The stage line has the most words, exactly eight.
const size_t MAX_WORDS = 8;
// Small enough for an int, so the casts of frame numbers lose nothing.
const unsigned long MAX_FRAME = 9999999;

// One line split into words at single blanks.
struct Line {
    int number = 0;
    // The words point into buffer, so they last until the Line is filled again, and a copy of a
    // Line would still point into the first one. A word inside the line is followed by a blank,
    // not by a zero, so it must be used with its length.
    const char *word[MAX_WORDS];
    size_t length[MAX_WORDS];
    size_t words = 0;
    char buffer[MAX_LINE + 1];

    bool is(size_t w, const char *text) const
    {
        // A word past the end of the line compares unequal, so this may be asked before the words
        // are counted. text, readNumber, readSum and keySet do not test w: count first.
        return w < words && length[w] == strlen(text) && memcmp(word[w], text, length[w]) == 0;
    }
    // A word as a message quotes it: at most 20 characters, anything but
    // printable ASCII shown as '?', so no control byte reaches the terminal.
    std::string text(size_t w) const
    {
        std::string shown(word[w], length[w] > 20 ? 20 : length[w]);
        for (char &c : shown)
            if (c < ' ' || c > '~')
                c = '?';
        return shown;
    }
};

// Walks over the caller's text without copying it whole, so that text must outlive the reader.
// fail returns false in every case, which lets a caller report and leave in one statement.
struct Reader {
    const char *at;
    const char *end;
    int lineNumber = 0;
    std::string *error;

    bool fail(int line, const std::string &what)
    {
        *error = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    // The next line, or false at the end of the text (with *error left
    // empty) or when the line is cut short or too long.
    bool next(Line *line)
    {
        if (at == end)
            return false;
        lineNumber++;
        line->number = lineNumber;
        const char *stop = (const char *)memchr(at, '\n', (size_t)(end - at));
        // The last line needs its line end too, so a file cut off inside a number is refused
        // instead of being read with a smaller one.
        if (!stop)
            return fail(lineNumber, "the line is cut short (no line end)");
        size_t length = (size_t)(stop - at);
        // A file that passed through a Windows editor or mail program ends
        // its lines with CR LF; the CR is no part of the last word.
        if (length > 0 && at[length - 1] == '\r')
            length--;
        if (length > MAX_LINE)
            return fail(lineNumber, "the line is longer than " + std::to_string(MAX_LINE) + " characters");
        // This must come before the splitting: strchr and strlen would take a zero for the end of
        // the line, and the strchr in keySet would find it in KEY_LETTERS as if it were a letter.
        if (memchr(at, '\0', length))
            return fail(lineNumber, "the line holds a zero byte");
        memcpy(line->buffer, at, length);
        line->buffer[length] = '\0';
        at = stop + 1;
        if (length == 0)
            return fail(lineNumber, "the line is empty");
        line->words = 0;
        const char *p = line->buffer;
        while (true) {
            const char *blank = strchr(p, ' ');
            size_t n = blank ? (size_t)(blank - p) : strlen(p);
            // A word is empty where the line starts or ends with a blank or has two in a row. The
            // second test stops a ninth word before it is stored past the arrays.
            if (n == 0 || line->words == MAX_WORDS)
                return fail(lineNumber, "words must be separated by single blanks");
            line->word[line->words] = p;
            line->length[line->words] = n;
            line->words++;
            if (!blank)
                return true;
            p = blank + 1;
        }
    }
};

// A decimal number of at most ten digits, no greater than max.
bool readNumber(const Line &line, size_t w, unsigned long max, unsigned long *value)
{
    // Ten digits cannot overflow v, so one comparison with max at the end is enough. Leading zeros
    // pass: 007 reads as 7. An empty word would read as 0, but Reader::next lets none through.
    if (line.length[w] > 10)
        return false;
    unsigned long long v = 0;
    for (size_t c = 0; c < line.length[w]; c++) {
        char d = line.word[w][c];
        if (d < '0' || d > '9')
            return false;
        v = v * 10 + (unsigned)(d - '0');
    }
    if (v > max)
        return false;
    *value = (unsigned long)v;
    return true;
}

bool readSum(const Line &line, size_t w, uint32_t *sum)
{
    if (line.length[w] != 8)
        return false;
    uint32_t v = 0;
    for (size_t c = 0; c < 8; c++) {
        char d = line.word[w][c];
        int digit = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        v = v << 4 | (uint32_t)digit;
    }
    *sum = v;
    return true;
}

// Reads one stage into an entry of the replay's list. It holds a reference to that entry, so the
// list must not grow while the reader is in use; parseReplay makes a new one for each stage.
struct StageReader {
    Reader &in;
    ReplayStage &stage;
    bool island; // the file holds its own island
    int lastFrame = 0; // the frame of the last keys or check line

    bool fail(const Line &line, const std::string &what) { return in.fail(line.number, what); }

    bool words(const Line &line, size_t count)
    {
        if (line.words < count)
            return fail(line, "the line is cut short");
        if (line.words > count)
            return fail(line, "the line has more words than '" + line.text(0) + "' takes");
        return true;
    }

    // Gathers the letters of a word as bits, in any order: 'ar' and 'ra' both give 4 + 16 = 20. No
    // keys are written as '-', since a word cannot be empty. allowed narrows the set for the stage
    // line, where only keys with a one-shot companion make sense.
    bool keySet(const Line &line, size_t w, unsigned allowed, unsigned *keys)
    {
        *keys = 0;
        if (line.is(w, "-"))
            return true;
        for (size_t c = 0; c < line.length[w]; c++) {
            char letter = line.word[w][c];
            const char *found = strchr(KEY_LETTERS, letter);
            if (!found)
                return fail(line, "unknown key flag '" + std::string(1, letter >= ' ' && letter <= '~' ? letter : '?') + "'");
            unsigned bit = 1u << (found - KEY_LETTERS);
            if (!(allowed & bit))
                return fail(line, std::string("key '") + letter + "' has no one-shot action to be ready for");
            if (*keys & bit)
                return fail(line, std::string("key flag '") + letter + "' given twice");
            *keys |= bit;
        }
        return true;
    }

    bool frame(const Line &line, size_t w, int *value)
    {
        unsigned long v;
        if (!readNumber(line, w, MAX_FRAME, &v))
            return fail(line, "frame '" + line.text(w) + "' is not a number from 0 to " + std::to_string(MAX_FRAME));
        // An equal frame passes, because a checkpoint and the keys line after it may carry the
        // same number: the checkpoint is taken after that many frames, and the keys belong to the
        // frame that comes next.
        if ((int)v < lastFrame)
            return fail(line, "frame " + std::to_string(v) + " goes backwards (after frame " +
                                  std::to_string(lastFrame) + ")");
        *value = (int)v;
        return true;
    }

    bool header(const Line &line)
    {
        if (!line.is(0, "stage"))
            return fail(line, "a stage line was expected, not '" + line.text(0) + "'");
        if (!words(line, 8))
            return false;
        if (!line.is(2, "time") || !line.is(4, "speed") || !line.is(6, "ready"))
            return fail(line, "the stage line reads 'stage S time T speed P ready KEYS'");
        unsigned long number, seconds, speed;
        if (island) {
            if (!line.is(1, "0"))
                return fail(line, "stage '" + line.text(1) + "': every stage of this file is 0, its own island");
            number = 0;
        } else if (!readNumber(line, 1, 1000, &number) || number < 1 || number > 9) {
            return fail(line, "stage '" + line.text(1) + "' is outside 1-9");
        }
        // readNumber must stand first in the test, as it leaves seconds unset when it fails.
        if (!readNumber(line, 3, 1000, &seconds) || (seconds != 30 && seconds != 45 && seconds != 60))
            return fail(line, "time '" + line.text(3) + "' is not 30, 45 or 60");
        if (!readNumber(line, 5, 1000, &speed) || speed < 1 || speed > 3)
            return fail(line, "speed '" + line.text(5) + "' is outside 1-3");
        stage.stage = (int)number;
        stage.time = (int)seconds;
        stage.speed = (int)speed;
        return keySet(line, 7, READY_KEYS, &stage.ready);
    }

    bool keys(const Line &line)
    {
        ReplayKeys change;
        if (!words(line, 3) || !frame(line, 1, &change.frame) || !keySet(line, 2, ~0u, &change.keys))
            return false;
        if (!stage.keys.empty() && change.frame == stage.keys.back().frame)
            return fail(line, "frame " + std::to_string(change.frame) + " has two keys lines");
        stage.keys.push_back(change);
        lastFrame = change.frame;
        return true;
    }

    bool check(const Line &line)
    {
        int at;
        uint32_t sum;
        if (!words(line, 3) || !frame(line, 1, &at))
            return false;
        // No checkpoint may be left out, so entry i holds the sum after (i + 1) *
        // REPLAY_CHECK_FRAMES frames. Playback finds its entry by that rule.
        int expected = REPLAY_CHECK_FRAMES * ((int)stage.checks.size() + 1);
        if (at != expected)
            return fail(line, "checkpoint at frame " + std::to_string(at) + " where frame " +
                                  std::to_string(expected) + " was expected");
        if (!readSum(line, 2, &sum))
            return fail(line, "checksum '" + line.text(2) + "' is not eight hexadecimal digits");
        stage.checks.push_back(sum);
        lastFrame = at;
        return true;
    }

    bool finish(const Line &line)
    {
        if (!words(line, 4) || !frame(line, 1, &stage.frames))
            return false;
        // Frames count from 0: a stage of 250 frames has frames 0 to 249, and keys at frame 250
        // would never be played.
        if (!stage.keys.empty() && stage.keys.back().frame >= stage.frames)
            return fail(line, "frame " + std::to_string(stage.frames) + " goes backwards (keys at frame " +
                                  std::to_string(stage.keys.back().frame) + ")");
        if (stage.frames == 0)
            return fail(line, "a stage lasts at least one frame");
        // If checks came every 100 frames, 250 frames would need 2 of them and 300 would need 3,
        // the last on the end itself. There cannot be too many, as frame refuses an end that lies
        // before the last check. Playback indexes checks without a test of its own and relies on
        // this count.
        if ((int)stage.checks.size() != stage.frames / REPLAY_CHECK_FRAMES)
            return fail(line, "the checkpoint at frame " +
                                  std::to_string(REPLAY_CHECK_FRAMES * ((int)stage.checks.size() + 1)) +
                                  " is missing");
        if (line.is(2, "won") || line.is(2, "lost"))
            stage.won = line.is(2, "won");
        else
            return fail(line, "outcome '" + line.text(2) + "' is neither won nor lost");
        if (!readSum(line, 3, &stage.sum))
            return fail(line, "checksum '" + line.text(3) + "' is not eight hexadecimal digits");
        return true;
    }

    // The lines after the stage line, up to its end line.
    bool body()
    {
        Line line;
        while (in.next(&line)) {
            if (line.is(0, "keys")) {
                if (!keys(line))
                    return false;
            } else if (line.is(0, "check")) {
                if (!check(line))
                    return false;
            } else if (line.is(0, "end")) {
                return finish(line);
            } else {
                return fail(line, "unknown line '" + line.text(0) + "'");
            }
        }
        // next gives false for a bad line and for the end of the text alike; only a bad line
        // leaves a message, which must not be overwritten here.
        if (!in.error->empty())
            return false;
        return in.fail(in.lineNumber + 1, "the file ends inside stage " + std::to_string(stage.stage) +
                                              " (no end line)");
    }
};

// The island that follows the seed line of a version 3 file.
bool readIsland(Reader &in, Replay *replay)
{
    StageFault fault;
    size_t used = 0;
    // The parser gets all the text that is left and tells in used how much of it the island took.
    // Passing the line number in, and counting the island's line ends afterwards, keeps messages
    // on the lines of the whole file.
    if (!parseStageText(in.at, (size_t)(in.end - in.at), in.lineNumber + 1, &replay->island, &fault, &used)) {
        std::string where = fault.column > 0 ? "column " + std::to_string(fault.column) + ": " : "";
        return in.fail(fault.line, "the island: " + where + fault.what);
    }
    in.lineNumber += (int)std::count(in.at, in.at + used, '\n');
    in.at += used;
    replay->hasIsland = true;
    return true;
}

// The start line of a version 4 file; *island tells whether the island follows.
bool readStart(Reader &in, Replay *replay, bool *island)
{
    Line line;
    if (!in.next(&line))
        return in.error->empty() ? in.fail(3, "the start line is missing") : false;
    const char *form = "the third line reads 'start STATE menu|won decided FRAME [island]'";
    if (!line.is(0, "start") || (line.words != 5 && line.words != 6) || line.length[1] != 16 ||
        !(line.is(2, "menu") || line.is(2, "won")) || !line.is(3, "decided") ||
        (line.words == 6 && !line.is(5, "island")))
        return in.fail(3, form);
    uint64_t state = 0;
    for (size_t c = 0; c < 16; c++) {
        char d = line.word[1][c];
        int digit = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : -1;
        if (digit < 0)
            return in.fail(3, "the generator's state '" + line.text(1) + "' is not 16 hexadecimal digits");
        state = state << 4 | (uint64_t)digit;
    }
    unsigned long decided;
    // 0 is refused because playback takes a decided frame of 0 to mean that none was given.
    if (!readNumber(line, 4, MAX_FRAME, &decided) || decided == 0)
        return in.fail(3, "the decided frame '" + line.text(4) + "' is not a number from 1 to " +
                              std::to_string(MAX_FRAME));
    replay->alone = true;
    replay->start.random = state;
    replay->start.afterWin = line.is(2, "won");
    // The stage itself is not read yet. This entry only carries the decided frame to parseReplay,
    // which takes it off the list before it reads the stage line.
    replay->stages.emplace_back();
    replay->stages.back().decided = (int)decided;
    *island = line.words == 6;
    return true;
}

bool readHead(Reader &in, Replay *replay)
{
    Line line;
    if (!in.next(&line))
        return in.error->empty() ? in.fail(1, "the file is empty") : false;
    const std::string versions = std::to_string(REPLAY_VERSION) + ", " + std::to_string(REPLAY_ISLAND_VERSION) +
                                 " or " + std::to_string(REPLAY_ALONE_VERSION);
    if (!line.is(0, "tremorant-replay") || line.words != 2)
        return in.fail(1, "not a replay file (it must begin with 'tremorant-replay " + versions + "')");
    if (line.is(1, "1"))
        return in.fail(1, "format version 1 was recorded with the C library's random generator, which differs "
                          "between systems, and cannot be replayed; this game reads versions " +
                              versions);
    // For a version 4 file this is false at first, and readStart sets it from the last word of the
    // start line.
    bool island = line.is(1, std::to_string(REPLAY_ISLAND_VERSION).c_str());
    const bool alone = line.is(1, std::to_string(REPLAY_ALONE_VERSION).c_str());
    if (!island && !alone && !line.is(1, std::to_string(REPLAY_VERSION).c_str()))
        return in.fail(1, "format version '" + line.text(1) + "'; this game reads versions " + versions);
    if (!in.next(&line))
        return in.error->empty() ? in.fail(2, "the seed line is missing") : false;
    unsigned long seed;
    if (!line.is(0, "seed") || line.words != 2 || !readNumber(line, 1, 4294967295ul, &seed))
        return in.fail(2, "the second line reads 'seed N', N from 0 to 4294967295");
    replay->seed = (unsigned)seed;
    // The caller's Replay may hold an earlier file, so what this one does not state is reset.
    replay->hasIsland = false;
    replay->alone = false;
    replay->start = ReplayStart();
    if (alone && !readStart(in, replay, &island))
        return false;
    return !island || readIsland(in, replay);
}

// A won stage below 9 goes straight on to the next one with the same settings.
bool follows(const ReplayStage &before, const ReplayStage &after)
{
    // After a lost stage, a won stage 9 or stage 0 any stage may come. A won stage 3 with time 45
    // and speed 2 needs stage 4 with 45 and 2, because playback starts a recorded stage only from
    // the menu and otherwise takes the one the game goes on to.
    return !before.won || before.stage == 9 || before.stage == 0 ||
           (after.stage == before.stage + 1 && after.time == before.time && after.speed == before.speed);
}

void appendKeys(std::string *text, unsigned keys)
{
    if (keys == 0)
        text->push_back('-');
    // Low bits come first, so a set of keys has one spelling: 20 is bits 2 and 4 and gives 'ar'.
    // The shift binds tighter than the &.
    for (int bit = 0; KEY_LETTERS[bit]; bit++)
        if (keys & 1u << bit)
            text->push_back(KEY_LETTERS[bit]);
}

void appendSum(std::string *text, uint32_t sum)
{
    char hex[9];
    // The leading zeros must stay, since readSum takes exactly eight digits.
    snprintf(hex, sizeof hex, "%08x", (unsigned)sum);
    text->append(hex);
}

} // namespace

bool parseReplay(const char *text, size_t size, Replay *replay, std::string *error)
{
    error->clear();
    Reader in{text, text + size, 0, error};
    replay->stages.clear();
    if (!readHead(in, replay))
        return false;
    // A version 4 file's one stage has its decided frame from the start line.
    std::vector<ReplayStage> announced;
    // Leaves the list empty, so from here on it counts only stages whose stage line was met. The
    // test for a second stage in the loop depends on that.
    announced.swap(replay->stages);
    Line line;
    while (in.next(&line)) {
        if (replay->alone && !replay->stages.empty())
            return in.fail(line.number, "a file of one stage on its own holds no other stage");
        replay->stages.push_back(announced.empty() ? ReplayStage() : announced.front());
        StageReader stage{in, replay->stages.back(), replay->hasIsland};
        if (!stage.header(line))
            return false;
        size_t n = replay->stages.size();
        // Stands after header, which fills in the settings that are compared here.
        if (n > 1 && !follows(replay->stages[n - 2], replay->stages[n - 1]))
            return in.fail(line.number, "stage " + std::to_string(replay->stages[n - 1].stage) +
                                            " cannot follow the won stage " +
                                            std::to_string(replay->stages[n - 2].stage) +
                                            ", the next stage with the same settings comes");
        if (!stage.body())
            return false;
        // Can be tested only once the end line has given the number of frames. line is still the
        // stage line, as body reads into a Line of its own.
        if (replay->stages.back().decided > replay->stages.back().frames)
            return in.fail(line.number, "the stage was decided in frame " +
                                            std::to_string(replay->stages.back().decided) + ", after its end");
    }
    if (!error->empty())
        return false;
    if (replay->stages.empty())
        return in.fail(in.lineNumber + 1, "the file holds no finished stage");
    return true;
}

bool loadReplay(const char *path, Replay *replay, std::string *error)
{
    FILE *fp = fopen(path, "rb");
    if (!fp) {
        *error = strerror(errno);
        return false;
    }
    struct stat info;
    const bool known = fstat(fileno(fp), &info) == 0;
    std::string tooLarge = "larger than a replay file can be (" + std::to_string(REPLAY_MAX_BYTES >> 20) + " MB)";
    // On Linux fopen opens a folder for reading and only the read fails, so folders are picked out
    // here for a clearer message.
    if (known && S_ISDIR(info.st_mode)) {
        fclose(fp);
        *error = "a folder, not a replay file";
        return false;
    }
    if (known && S_ISREG(info.st_mode) && info.st_size > REPLAY_MAX_BYTES) {
        fclose(fp);
        *error = tooLarge;
        return false;
    }
    // Not every file knows its size (a pipe, a device): the read stops one
    // byte past the limit either way.
    std::vector<char> text;
    size_t used = 0;
    while (used <= (size_t)REPLAY_MAX_BYTES) {
        // Keeps at least 64 KB free, so fread is never asked for 0 bytes; its answer of 0 would
        // look like the end of the file.
        if (text.size() - used < 65536)
            text.resize(used + 65536);
        size_t n = fread(text.data() + used, 1, text.size() - used, fp);
        used += n;
        if (n == 0)
            break;
    }
    // fread gives 0 for an error as well as for the end. ferror tells them apart and must be asked
    // before fclose.
    bool failed = ferror(fp) != 0;
    fclose(fp);
    if (failed) {
        *error = "cannot be read";
        return false;
    }
    if (used > (size_t)REPLAY_MAX_BYTES) {
        *error = tooLarge;
        return false;
    }
    return parseReplay(text.data(), used, replay, error);
}

// The version number tells the reader whether an island follows the seed line, so both it and the
// island's text hang on the same pointer.
void writeReplayHeader(std::string *text, unsigned seed, const StageFile *island)
{
    text->append("tremorant-replay " + std::to_string(island ? REPLAY_ISLAND_VERSION : REPLAY_VERSION) +
                 "\nseed " + std::to_string(seed) + "\n");
    if (island)
        text->append(stageFileText(*island));
}

// The head of a version 4 file, which says where its one stage begins.
static void writeAloneHeader(std::string *text, const Replay &replay)
{
    char state[17];
    // Sixteen digits with leading zeros, the length that readStart insists on, and one more place
    // for the closing zero.
    snprintf(state, sizeof state, "%016llx", (unsigned long long)replay.start.random);
    const int decided = replay.stages.empty() ? 0 : replay.stages.front().decided;
    text->append("tremorant-replay " + std::to_string(REPLAY_ALONE_VERSION) + "\nseed " +
                 std::to_string(replay.seed) + "\nstart " + state + (replay.start.afterWin ? " won" : " menu") +
                 " decided " + std::to_string(decided) + (replay.hasIsland ? " island\n" : "\n"));
    if (replay.hasIsland)
        text->append(stageFileText(replay.island));
}

std::string replayText(const Replay &replay)
{
    std::string text;
    if (replay.alone)
        writeAloneHeader(&text, replay);
    else
        writeReplayHeader(&text, replay.seed, replay.hasIsland ? &replay.island : nullptr);
    for (const ReplayStage &stage : replay.stages)
        writeReplayStage(&text, stage);
    return text;
}

void writeReplayStage(std::string *text, const ReplayStage &stage)
{
    text->append("stage " + std::to_string(stage.stage) + " time " + std::to_string(stage.time) + " speed " +
                 std::to_string(stage.speed) + " ready ");
    appendKeys(text, stage.ready);
    text->push_back('\n');
    size_t keys = 0;
    // Makes one pass more than there are checkpoints, for the keys between the last one and the
    // end. If checks came every 100 frames, a stage of 250 would go through upTo 100, 200 and 250.
    // Keys at frame 100 are written after check 100, as that sum covers frames 0 to 99. In a stage
    // of 300 the last pass finds no keys left.
    for (size_t check = 0; check <= stage.checks.size(); check++) {
        int upTo = check < stage.checks.size() ? REPLAY_CHECK_FRAMES * (int)(check + 1) : stage.frames;
        for (; keys < stage.keys.size() && stage.keys[keys].frame < upTo; keys++) {
            text->append("keys " + std::to_string(stage.keys[keys].frame) + " ");
            appendKeys(text, stage.keys[keys].keys);
            text->push_back('\n');
        }
        if (check < stage.checks.size()) {
            text->append("check " + std::to_string(upTo) + " ");
            appendSum(text, stage.checks[check]);
            text->push_back('\n');
        }
    }
    text->append("end " + std::to_string(stage.frames) + (stage.won ? " won " : " lost "));
    appendSum(text, stage.sum);
    text->push_back('\n');
}

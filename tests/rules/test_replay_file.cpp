// Replay files: what the writer writes the reader reads back; the reader
// refuses every malformed file with one line naming the line at fault; the
// letters of a keys line stand for the keys a player presses.
#include <gtest/gtest.h>

#include <string>

#include "keyboard.h"
#include "replay.h"
#include "replay_file.h"
#include "reset.h"
#include "state.h"

namespace {

// Builds a won stage 8 followed by a lost stage 9. Their order matters: after a won stage the
// reader accepts only the next one with the same time and speed.
Replay twoStages()
{
    Replay replay;
    // This is the largest seed the format allows; one more is refused in the table of malformed
    // files.
    replay.seed = 4294967295u;
    ReplayStage won;
    won.stage = 8;
    won.time = 45;
    won.speed = 2;
    won.ready = KEY_LEFT | KEY_CAMERA;
    // The four entries cover several keys at once, the crack key alone, no keys, and keys given in
    // another order than they are written: nearer, farther and down come out as "szx".
    won.keys = {{0, KEY_UP | KEY_RUN}, {12, KEY_CRACK}, {158, 0}, {200, KEY_NEARER | KEY_FARTHER | KEY_DOWN}};
    // A stage of 230 frames passes the checkpoints at 79 and 158, so it needs exactly two
    // checksums. The second value has its top bit set, so all eight digits are used.
    won.checks = {0x0badc0de, 0xffffffff};
    won.frames = 230;
    won.won = true;
    won.sum = 0x00000001;
    // The copy carries over time, speed and sum, which is why both end lines in the expected text
    // show 00000001.
    ReplayStage lost = won;
    lost.stage = 9;
    lost.ready = 0;
    lost.keys = {};
    lost.checks = {};
    // With 78 frames the stage ends one short of the first checkpoint, so its empty list of checks
    // is valid.
    lost.frames = 78;
    lost.won = false;
    replay.stages = {won, lost};
    return replay;
}

// Gives the reader's message for a text that must be refused; a text that is accepted fails the
// test here. The size is passed along, so a zero byte inside the text reaches the reader.
std::string refusal(const std::string &text)
{
    Replay replay;
    std::string error;
    EXPECT_FALSE(parseReplay(text.data(), text.size(), &replay, &error)) << text;
    return error;
}

const std::string HEAD = "tremorant-replay 2\nseed 5\n";
const std::string STAGE = "stage 2 time 30 speed 3 ready -\n";

} // namespace

TEST(ReplayFile, WhatIsWrittenReadsBack)
{
    Replay replay = twoStages();
    std::string text = replayText(replay);
    // At frame 158 both a checksum and a change of keys are due, and the check line comes first.
    // The reader has to accept equal frame numbers in that order.
    EXPECT_EQ(text, "tremorant-replay 2\nseed 4294967295\n"
                    "stage 8 time 45 speed 2 ready av\n"
                    "keys 0 wr\nkeys 12 _\ncheck 79 0badc0de\ncheck 158 ffffffff\nkeys 158 -\nkeys 200 szx\n"
                    "end 230 won 00000001\n"
                    "stage 9 time 45 speed 2 ready -\nend 78 lost 00000001\n");
    Replay back;
    std::string error;
    ASSERT_TRUE(parseReplay(text.data(), text.size(), &back, &error)) << error;
    // Equal text alone would not show a mistake that reader and writer share, so some fields are
    // also compared with the values put in.
    EXPECT_EQ(replayText(back), text);
    EXPECT_EQ(back.seed, replay.seed);
    ASSERT_EQ(back.stages.size(), 2u);
    EXPECT_EQ(back.stages[0].keys.size(), 4u);
    EXPECT_EQ(back.stages[0].keys[3].keys, unsigned(KEY_NEARER | KEY_FARTHER | KEY_DOWN));
    EXPECT_TRUE(back.stages[0].won);
    EXPECT_FALSE(back.stages[1].won);
}

TEST(ReplayFile, MalformedFilesAreRefusedNamingTheLine)
{
    // One carriage return before a line break is dropped, so "\r\n" alone is an empty line, while
    // a second one stays and counts as an unknown key. The text with a zero byte gives its length,
    // 11, because a plain literal would stop at that byte.
    struct Case {
        std::string text;
        const char *error;
    } cases[] = {
        {"", "line 1: the file is empty"},
        {"tremorant-replay 5\nseed 5\n", "line 1: format version '5'; this game reads versions 2, 3 or 4"},
        {"tremorant-replay 1\nseed 5\n",
         "line 1: format version 1 was recorded with the C library's random generator, which differs between "
         "systems, and cannot be replayed; this game reads versions 2, 3 or 4"},
        {"P6\n20 20\n", "line 1: not a replay file (it must begin with 'tremorant-replay 2, 3 or 4')"},
        {"tremorant-replay 2\nseed -5\n", "line 2: the second line reads 'seed N', N from 0 to 4294967295"},
        {"tremorant-replay 2\nseed 4294967296\n", "line 2: the second line reads 'seed N', N from 0 to 4294967295"},
        {HEAD, "line 3: the file holds no finished stage"},
        {HEAD + "stage 2 time 30 speed 3 ready -", "line 3: the line is cut short (no line end)"},
        {HEAD + "stage 2 time 30 speed\n", "line 3: the line is cut short"},
        {HEAD + STAGE + "keys 0 w\nend 5 won 0000000", "line 5: the line is cut short (no line end)"},
        {HEAD + STAGE + "keys 0 w\nend 5 won\n", "line 5: the line is cut short"},
        {HEAD + "stage 0 time 30 speed 3 ready -\n", "line 3: stage '0' is outside 1-9"},
        {HEAD + "stage 10 time 30 speed 3 ready -\n", "line 3: stage '10' is outside 1-9"},
        {HEAD + "stage 2 time 50 speed 3 ready -\n", "line 3: time '50' is not 30, 45 or 60"},
        {HEAD + "stage 2 time 30 speed 0 ready -\n", "line 3: speed '0' is outside 1-3"},
        {HEAD + "stage 2 time 30 speed 3 ready w\n", "line 3: key 'w' has no one-shot action to be ready for"},
        {HEAD + STAGE + "keys 10 w\nkeys 4 -\n", "line 5: frame 4 goes backwards (after frame 10)"},
        {HEAD + STAGE + "keys 10 w\nkeys 10 -\n", "line 5: frame 10 has two keys lines"},
        {HEAD + STAGE + "keys 90 w\ncheck 79 00000000\n", "line 5: frame 79 goes backwards (after frame 90)"},
        {HEAD + STAGE + "keys 40 w\nend 30 lost 00000000\n", "line 5: frame 30 goes backwards (after frame 40)"},
        {HEAD + STAGE + "keys 1 wq\n", "line 4: unknown key flag 'q'"},
        {HEAD + STAGE + "keys 1 W\n", "line 4: unknown key flag 'W'"},
        {HEAD + STAGE + "keys 1 ww\n", "line 4: key flag 'w' given twice"},
        {HEAD + STAGE + "keys 1 \x1b\n", "line 4: unknown key flag '?'"},
        {HEAD + STAGE + "keys 1 w\rs\n", "line 4: unknown key flag '?'"},
        {HEAD + STAGE + "keys 1 w\r\r\n", "line 4: unknown key flag '?'"},
        {HEAD + STAGE + "\n", "line 4: the line is empty"},
        {HEAD + STAGE + "\r\n", "line 4: the line is empty"},
        {HEAD + STAGE + std::string("keys 1 w\0a\n", 11), "line 4: the line holds a zero byte"},
        {HEAD + STAGE + "keys  1 w\n", "line 4: words must be separated by single blanks"},
        {HEAD + STAGE + "keys 1 w \n", "line 4: words must be separated by single blanks"},
        {HEAD + STAGE + "keys 1 w extra\n", "line 4: the line has more words than 'keys' takes"},
        {HEAD + STAGE + "keys 1 " + std::string(100, 'w') + "\n", "line 4: the line is longer than 80 characters"},
        {HEAD + STAGE + "keys 12345678 w\n", "line 4: frame '12345678' is not a number from 0 to 9999999"},
        {HEAD + STAGE + "check 80 00000000\n", "line 4: checkpoint at frame 80 where frame 79 was expected"},
        {HEAD + STAGE + "check 79 0000000G\n", "line 4: checksum '0000000G' is not eight hexadecimal digits"},
        {HEAD + STAGE + "end 100 won 00000000\n", "line 4: the checkpoint at frame 79 is missing"},
        {HEAD + STAGE + "end 0 won 00000000\n", "line 4: a stage lasts at least one frame"},
        {HEAD + STAGE + "end 5 drawn 00000000\n", "line 4: outcome 'drawn' is neither won nor lost"},
        {HEAD + STAGE + "keys 0 w\n", "line 5: the file ends inside stage 2 (no end line)"},
        {HEAD + STAGE + "jump 3\n", "line 4: unknown line 'jump'"},
        {HEAD + STAGE + "end 5 won 00000000\nstage 5 time 30 speed 3 ready -\nend 5 won 00000000\n",
         "line 5: stage 5 cannot follow the won stage 2, the next stage with the same settings comes"},
        {HEAD + STAGE + "end 5 won 00000000\nstage 3 time 60 speed 3 ready -\nend 5 won 00000000\n",
         "line 5: stage 3 cannot follow the won stage 2, the next stage with the same settings comes"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal(c.text), c.error) << c.text;
}

namespace {

// The text has 22 lines: the format line, the title and 20 rows of 20 cells, with a single P for
// the player's start.
const std::string ISLAND = "tremorant-stage 1\ntitle Mine\n"
                           "~~~~~~~~~~~~~~~~~~~~\n~~~~~~~~~~~~~~~~~~~~\n~~~~~~~~~~~~~~~~~~~~\n"
                           "~~~~~~~~~~~~~~~~~~~~\n~~~~~~~~~~~~~~~~~~~~\n~~~~~..E.......~~~~~\n"
                           "~~~~~..........~~~~~\n~~~~~..........~~~~~\n~~~~~...P......~~~~~\n"
                           "~~~~~.......#..~~~~~\n~~~~~..........~~~~~\n~~~~~..........~~~~~\n"
                           "~~~~~..........~~~~~\n~~~~~.....O....~~~~~\n~~~~~~~~~~~~~~~~~~~~\n"
                           "~~~~~~~~~~~~~~~~~~~~\n~~~~~~~~~~~~~~~~~~~~\n~~~~~~~~~~~~~~~~~~~~\n"
                           "~~~~~~~~~~~~~~~~~~~~\n~~~~~~~~~~~~~~~~~~~~\n";
const std::string ISLAND_HEAD = "tremorant-replay 3\nseed 5\n" + ISLAND;
// Stage number 0 stands for the island carried in the file; version 2 files refuse it.
const std::string OWN = "stage 0 time 45 speed 2 ready -\n";

} // namespace

// A run on the player's own island carries the island, as version 3; a run
// of the numbered stages is still written as version 2.
TEST(ReplayFile, AnIslandOfItsOwnIsVersionThreeAndReadsBack)
{
    // The order lost, won, won is chosen to show that the rule about the next stage does not apply
    // to stage 0: both a loss and a win may be followed by the same stage again.
    std::string text = ISLAND_HEAD + OWN + "keys 0 w\nend 5 lost 00000000\n" + OWN + "end 6 won 00000001\n" + OWN +
                       "end 7 won 00000002\n";
    Replay replay;
    std::string error;
    ASSERT_TRUE(parseReplay(text.data(), text.size(), &replay, &error)) << error;
    EXPECT_TRUE(replay.hasIsland);
    EXPECT_EQ(replay.island.title, "Mine");
    // Rows of cell count from the bottom of the map. P is in the ninth row from the top, index 8,
    // which becomes 19 - 8 = 11, while its column stays 8 from the left.
    EXPECT_EQ(replay.island.cell[19 - 8][8], 'P');
    ASSERT_EQ(replay.stages.size(), 3u) << "a stage of its own, won or lost, may be tried again";
    EXPECT_EQ(replay.stages[0].stage, 0);
    EXPECT_EQ(replayText(replay), text);
    // The flag decides the version written, even though the island's data is still in the struct.
    // The stages must be renumbered as well, since 0 belongs only to an island.
    replay.hasIsland = false;
    for (ReplayStage &stage : replay.stages)
        stage.stage = 3;
    // One stage is enough, as only the beginning of the text is compared. Several runs of stage 3
    // in a row would not follow the order the reader asks for after a win.
    replay.stages.resize(1);
    EXPECT_EQ(replayText(replay).rfind("tremorant-replay 2\nseed 5\nstage 3 ", 0), 0u);
}

// The island's title and author go into the replay byte for byte, in any
// script and at their longest, and come back out the same.
TEST(ReplayFile, AnIslandTitledInAnyScriptReadsBackByteForByte)
{
    std::string peaches;
    // Each turn adds one character of four bytes in UTF-8, so the title is STAGE_TEXT_MAX
    // characters but four times as many bytes. A limit counted in bytes would refuse it.
    for (int n = 0; n < STAGE_TEXT_MAX; n++)
        peaches += "\xf0\x9f\x8d\x91";
    std::string island = ISLAND;
    // The 10 characters of "title Mine" give way to the long title and an author line, so this
    // island is one line longer than ISLAND.
    island.replace(island.find("title Mine"), 10, "title " + peaches + "\nauthor Zo\xc3\xab");
    const std::string text = "tremorant-replay 3\nseed 5\n" + island + OWN + "end 6 won 00000001\n";
    Replay replay;
    std::string error;
    ASSERT_TRUE(parseReplay(text.data(), text.size(), &replay, &error)) << error;
    EXPECT_EQ(replay.island.title, peaches);
    EXPECT_EQ(replay.island.author, "Zo\xc3\xab");
    EXPECT_EQ(replayText(replay), text);
}

TEST(ReplayFile, ABrokenIslandIsRefusedNamingItsLine)
{
    std::string noPlayer = ISLAND;
    noPlayer[noPlayer.find('P')] = '.';
    std::string cut = ISLAND.substr(0, ISLAND.size() - 30);
    // Faults inside the island carry a column too, and their line is counted from the start of the
    // replay file, not from the start of the island.
    struct Case {
        std::string text;
        const char *error;
    } cases[] = {
        {ISLAND_HEAD + "stage 1 time 45 speed 2 ready -\nend 5 won 00000000\n",
         "line 25: stage '1': every stage of this file is 0, its own island"},
        {HEAD + OWN + "end 5 won 00000000\n", "line 3: stage '0' is outside 1-9"},
        {HEAD + ISLAND + OWN, "line 3: a stage line was expected, not 'tremorant-stage'"},
        {"tremorant-replay 3\nseed 5\n" + OWN, "line 3: the island: column 1: not a stage file (it must begin with "
                                                "'tremorant-stage 1')"},
        {"tremorant-replay 3\nseed 5\n" + noPlayer + OWN, "line 5: the island: column 1: no player start 'P'; a "
                                                           "stage has exactly one"},
        {"tremorant-replay 3\nseed 5\n" + cut, "line 23: the island: column 13: a row of 12 cells; a row has 20"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal(c.text), c.error) << c.text;
}

// A file sent through a Windows editor comes back with CR LF line ends.
TEST(ReplayFile, CarriageReturnsBeforeLineEndsAreNoPartOfTheText)
{
    std::string text = replayText(twoStages()), crlf;
    // Every line break is changed, those of the two header lines included, so the check covers
    // each kind of line that twoStages produces.
    for (char c : text)
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    Replay back;
    std::string error;
    ASSERT_TRUE(parseReplay(crlf.data(), crlf.size(), &back, &error)) << error;
    // The carriage returns are dropped on reading, so the run is written again with plain line
    // breaks.
    EXPECT_EQ(replayText(back), text);
}

TEST(ReplayFile, AStageAfterALossOrTheLastStageIsAnyStage)
{
    std::string text = HEAD + STAGE + "end 5 lost 00000000\nstage 7 time 60 speed 1 ready -\nend 5 won 00000000\n" +
                       "stage 9 time 60 speed 1 ready -\nend 5 won 00000000\nstage 1 time 30 speed 3 ready -\n" +
                       "end 5 won 00000000\n";
    Replay replay;
    std::string error;
    ASSERT_FALSE(parseReplay(text.data(), text.size(), &replay, &error));
    EXPECT_EQ(error, "line 7: stage 9 cannot follow the won stage 7, the next stage with the same settings comes");
    // Now stage 7 is lost, so stage 9 may follow with another time and speed. After a won stage 9
    // there is no next stage, so stage 1 with new settings is accepted too.
    text = HEAD + STAGE + "end 5 lost 00000000\nstage 7 time 60 speed 1 ready -\nend 5 lost 00000000\n" +
           "stage 9 time 30 speed 2 ready -\nend 5 won 00000000\nstage 1 time 30 speed 3 ready -\nend 5 lost 00000000\n";
    EXPECT_TRUE(parseReplay(text.data(), text.size(), &replay, &error)) << error;
    // The same replay was handed to the refused read above; exactly 4 stages show that nothing
    // from it is left in the result.
    EXPECT_EQ(replay.stages.size(), 4u);
}

TEST(ReplayFile, KeyLettersAreTheKeysPressed)
{
    // Held keys are global state, and the exact comparisons below would fail if an earlier test
    // had left one pressed.
    resetToProgramStart();
    struct Case {
        unsigned char key;
        unsigned bit;
    } cases[] = {
        {'w', KEY_UP},  {'s', KEY_DOWN},   {'a', KEY_LEFT},   {'d', KEY_RIGHT},   {'r', KEY_RUN},
        {' ', KEY_CRACK}, {'v', KEY_CAMERA}, {'z', KEY_NEARER}, {'x', KEY_FARTHER},
    };
    for (const Case &c : cases) {
        // The key goes through the same handler as a real key press, and heldKeys must equal the
        // single bit exactly, so a key that set a second one would fail.
        onKeyDown(c.key, 0, 0);
        EXPECT_EQ(heldKeys(), c.bit) << c.key;
        onKeyUp(c.key, 0, 0);
        EXPECT_EQ(heldKeys(), 0u) << c.key;
        setHeldKeys(c.bit);
        // The smallest stage the writer needs here: one frame, with the keys held from frame 0.
        // The text is only searched and not read back.
        Replay replay;
        replay.stages.resize(1);
        replay.stages[0].frames = 1;
        replay.stages[0].keys = {{0, heldKeys()}};
        std::string text = replayText(replay);
        // Blanks separate the words of a line, so the space key is written as "_"; the other keys
        // are written as themselves.
        std::string letter = c.key == ' ' ? "_" : std::string(1, (char)c.key);
        // The line break in the searched text makes sure that the letter is the whole list of keys
        // and not the first of several.
        EXPECT_NE(text.find("keys 0 " + letter + "\n"), std::string::npos) << text;
        setHeldKeys(0);
    }
    // These four are the keys with a one-shot action, each with a flag of its own. The ready word
    // of a stage line may name only such keys, which is why "ready w" is refused above.
    setReadyKeys(KEY_LEFT | KEY_RIGHT | KEY_CRACK | KEY_CAMERA);
    EXPECT_TRUE(leftFlag && rightFlag && spaceFlag && vFlag);
    EXPECT_EQ(readyKeys(), unsigned(KEY_LEFT | KEY_RIGHT | KEY_CRACK | KEY_CAMERA));
    // Setting none must also clear flags that were set before; a function that only added them
    // would pass the first check and fail here.
    setReadyKeys(0);
    EXPECT_FALSE(leftFlag || rightFlag || spaceFlag || vFlag);
}

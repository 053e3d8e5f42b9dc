// Stage files: the reader refuses each fault with one line naming the line
// and column, one case per check and per way a file can be damaged; what
// the writer writes reads back; and the nine stage sources, read by the
// game's reader, give exactly the grids of the nine stage map pairs that
// ship in data/.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "files.h"
#include "island.h"
#include "stage.h"
#include "stagefile.h"
#include "stagemap.h"
#include "state.h"

namespace {

const std::string HEAD = "tremorant-stage 1\ntitle Test\n";

// A good island to break one rule at a time; line t + 3 of the file.
std::vector<std::string> goodRows()
{
    // Grass fills rows and columns 5 to 14 and water the rest, so the border ring is whole. One
    // enemy, one player and one hole with grass beside it are the least a stage needs to be
    // accepted.
    std::vector<std::string> rows(20, std::string(20, '~'));
    for (int t = 5; t <= 14; t++)
        rows[t] = "~~~~~..........~~~~~";
    rows[6][7] = 'E';
    rows[9][8] = 'P';
    rows[14][10] = 'O';
    rows[10][12] = '#';
    return rows;
}

// Each row of 20 cells takes 21 bytes with its line end, so cell c of row t lies at HEAD.size() +
// 21 * t + c. The tests that damage single bytes rely on this.
std::string join(const std::vector<std::string> &rows)
{
    std::string text = HEAD;
    for (const std::string &row : rows)
        text += row + "\n";
    return text;
}

// The count is of copies of the whole text, so a character of several bytes can be repeated: 61
// copies of a four-byte one are 244 bytes but 61 characters.
std::string repeat(const std::string &text, int times)
{
    std::string all;
    for (int n = 0; n < times; n++)
        all += text;
    return all;
}

// A file that is taken gives "accepted", which matches none of the expected messages, so a check
// that fails to refuse shows up as an ordinary mismatch.
std::string refusal(const std::string &text)
{
    StageFile stage;
    StageFault fault;
    if (parseStageFile(text.data(), text.size(), &stage, &fault))
        return "accepted";
    return stageFaultText("bad.txt", fault);
}

// The edit works in place on a fresh copy of the good rows, so each case holds its own fault and
// nothing from the case before.
struct BadRows {
    const char *what;
    std::function<void(std::vector<std::string> &)> edit;
    const char *message; // file:line:column: the start of the message
};

} // namespace

TEST(StageFile, EachCheckRefusesWithItsLineAndColumn)
{
    // Lines and columns count from 1 after the two header lines, so cell r[7][9] is reported at
    // 10:10. A row of the wrong length points just past its last fitting cell, 21 for a long row
    // and 20 for one of 19. Something absent from the whole island has no cell to point at and is
    // reported at 3:1. Of five enemies the last in reading order is blamed: r[13][6], at 16:7.
    const std::vector<BadRows> cases = {
        {"19 rows", [](auto &r) { r.pop_back(); }, "bad.txt:22:1: the file ends after 19 rows of cells"},
        {"21 rows", [](auto &r) { r.push_back(r.back()); }, "bad.txt:23:1: text after the 20 rows of cells"},
        {"long row", [](auto &r) { r[2] += "~"; }, "bad.txt:5:21: a row of 21 cells; a row has 20"},
        {"short row", [](auto &r) { r[4].pop_back(); }, "bad.txt:7:20: a row of 19 cells"},
        {"unknown cell", [](auto &r) { r[7][9] = 'q'; }, "bad.txt:10:10: unknown cell 'q'; the legend is ~.#PEOX"},
        {"lone carriage return", [](auto &r) { r[4][3] = '\r'; }, "bad.txt:7:4: unknown cell '?'"},
        {"top border", [](auto &r) { r[0][3] = '.'; }, "bad.txt:3:4: the border ring must be water '~'"},
        {"right border", [](auto &r) { r[8][19] = '#'; }, "bad.txt:11:20: the border ring must be water"},
        {"second player", [](auto &r) { r[12][6] = 'P'; }, "bad.txt:15:7: a second player start 'P'"},
        {"no player", [](auto &r) { r[9][8] = '.'; }, "bad.txt:3:1: no player start 'P'"},
        {"no enemy", [](auto &r) { r[6][7] = '.'; }, "bad.txt:3:1: no enemy start 'E'"},
        {"five enemies", [](auto &r) { r[7][5] = r[7][6] = r[8][5] = r[13][6] = 'E'; },
         "bad.txt:16:7: a fifth enemy start 'E'"},
        {"no hole", [](auto &r) { r[14][10] = '.'; }, "bad.txt:3:1: no hole mark 'O'; the player could never fire"},
        {"hole walled in by cracks", [](auto &r) { r[13][10] = 'X'; r[14][9] = r[14][11] = 'X'; },
         "bad.txt:17:11: no hole mark 'O' has grass beside it"},
        {"grass cut in two", [](auto &r) { r[11] = "~~~~~XXXXXXXXXX~~~~~"; },
         "bad.txt:15:6: this grass is cut off from the rest of the island and would sink at once"},
        {"marks without grass", [](auto &r) { r[2][3] = 'X'; r[3] = "~~~X~~~~~~~~~~~~~~~~"; },
         "bad.txt:5:4: these crack or hole marks have no grass beside them"},
    };
    for (const BadRows &c : cases) {
        std::vector<std::string> rows = goodRows();
        c.edit(rows);
        std::string error = refusal(join(rows));
        // rfind with position 0 can match only at the very start, so this asks whether the error
        // begins with the message; the wording after it is left free.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
    }
}

TEST(StageFile, DamagedFilesAreRefusedWithOneLine)
{
    const std::string good = join(goodRows());
    std::string binary = good;
    // Byte 4 of row 7, which must be reported at 10:5. The zero is put into a std::string, which
    // keeps its length past it.
    binary[HEAD.size() + 21 * 7 + 4] = '\0';
    std::string highBytes = good;
    // 0xC3 opens a two-byte UTF-8 character but a '~' follows, so there is no character to name
    // and the message shows '?'. The later case with a whole two-byte letter names it as U+00E9.
    highBytes[HEAD.size() + 21 * 8 + 2] = (char)0xC3;
    // The text after "title " starts at column 7 and after "author " at column 8. Columns count
    // characters and not bytes: two three-byte characters put the control byte after them at 2:9,
    // and a 61st character is at 67 or 68. Some literals are split in two because a hex escape
    // would otherwise swallow a following digit or letter such as the 2 of "2J". The 5000 line
    // ends are refused for size alone, as blank lines after the island are allowed.
    const struct {
        const char *what;
        std::string text;
        const char *message;
    } cases[] = {
        {"empty", "", "bad.txt:1:1: the file is empty"},
        {"not a stage", "tremorant-replay 2\nseed 1\n", "bad.txt:1:1: not a stage file (it must begin with 'tremorant-stage 1')"},
        {"later version", "tremorant-stage 12\n", "bad.txt:1:17: format version '12'; this game reads version 1"},
        {"truncated in a row", good.substr(0, HEAD.size() + 21 * 6 + 7), "bad.txt:9:8: a row of 7 cells"},
        {"truncated after a row", good.substr(0, HEAD.size() + 21 * 6), "bad.txt:9:1: the file ends after 6 rows"},
        {"oversized", good + std::string(5000, '\n'), "bad.txt: larger than a stage file can be (4096 bytes)"},
        {"zero byte", binary, "bad.txt:10:5: unknown cell '?'"},
        {"bytes past ASCII", highBytes, "bad.txt:11:3: unknown cell '?'"},
        {"title twice", "tremorant-stage 1\ntitle A\ntitle B\n", "bad.txt:3:1: a second title line"},
        {"empty author", "tremorant-stage 1\nauthor \n", "bad.txt:2:8: the author is empty"},
        {"long title", "tremorant-stage 1\ntitle " + std::string(61, 'a') + "\n",
         "bad.txt:2:67: the title is longer than 60 characters"},
        {"control byte in the author", "tremorant-stage 1\nauthor A\x1b[2J\n",
         "bad.txt:2:9: the author holds a control character (U+001B)"},
        {"tab inside the title", "tremorant-stage 1\ntitle A\tB\n",
         "bad.txt:2:8: the title holds a control character (U+0009)"},
        {"delete in the title", "tremorant-stage 1\ntitle A\x7f\n",
         "bad.txt:2:8: the title holds a control character (U+007F)"},
        {"C1 control (CSI) in the author", "tremorant-stage 1\nauthor Zo\xc3\xab\xc2\x9b" "2J\n",
         "bad.txt:2:11: the author holds a control character (U+009B)"},
        {"lone continuation byte", "tremorant-stage 1\ntitle Jo\xa3o\n",
         "bad.txt:2:9: the title is not UTF-8 text here: a continuation byte with no character to continue"},
        {"overlong slash", "tremorant-stage 1\ntitle a\xc0\xaf" "b\n",
         "bad.txt:2:8: the title is not UTF-8 text here: an overlong form"},
        {"overlong slash in three bytes", "tremorant-stage 1\ntitle a\xe0\x80\xaf" "b\n",
         "bad.txt:2:8: the title is not UTF-8 text here: an overlong form"},
        {"surrogate", "tremorant-stage 1\nauthor \xed\xa0\x80\n",
         "bad.txt:2:8: the author is not UTF-8 text here: a surrogate"},
        {"past U+10FFFF", "tremorant-stage 1\ntitle \xf4\x90\x80\x80\n",
         "bad.txt:2:7: the title is not UTF-8 text here: a code point past U+10FFFF"},
        {"byte UTF-8 never uses", "tremorant-stage 1\ntitle \xff\n",
         "bad.txt:2:7: the title is not UTF-8 text here: a byte that UTF-8 never uses"},
        {"sequence cut short by the next character", "tremorant-stage 1\ntitle Jo\xc3o\n",
         "bad.txt:2:9: the title is not UTF-8 text here: a character cut short"},
        {"sequence cut short by the line end", "tremorant-stage 1\ntitle \xe2\x82\n",
         "bad.txt:2:7: the title is not UTF-8 text here: a character cut short"},
        {"sequence cut short by the end of the file", "tremorant-stage 1\ntitle \xf0\x9f\x8d",
         "bad.txt:2:7: the title is not UTF-8 text here: a character cut short"},
        {"fault after multi-byte characters counts characters", "tremorant-stage 1\ntitle \xe6\x9d\xb1\xe4\xba\xac\x01\n",
         "bad.txt:2:9: the title holds a control character (U+0001)"},
        {"61 characters of four bytes", "tremorant-stage 1\ntitle " + repeat("\xf0\x9f\x8d\x91", 61) + "\n",
         "bad.txt:2:67: the title is longer than 60 characters"},
        {"61 characters of two bytes", "tremorant-stage 1\nauthor " + repeat("\xc3\xa9", 61) + "\n",
         "bad.txt:2:68: the author is longer than 60 characters"},
        {"blank title after trailing blanks", "tremorant-stage 1\ntitle \t \n", "bad.txt:2:7: the title is empty"},
        {"letter of another script in a row", join(goodRows()).replace(HEAD.size() + 21 * 4 + 6, 1, "\xc3\xa9"),
         "bad.txt:7:7: unknown cell U+00E9; the legend is ~.#PEOX"},
        {"blank line inside the island", join(goodRows()).insert(HEAD.size() + 21 * 4, "\n"),
         "bad.txt:7:1: a row of 0 cells"},
        {"byte-order mark not at the start", "\n\xef\xbb\xbftremorant-stage 1\n", "bad.txt:1:1: not a stage file"},
        {"two byte-order marks", "\xef\xbb\xbf\xef\xbb\xbftremorant-stage 1\n", "bad.txt:1:1: not a stage file"},
        {"text after the stage", good + "\n\ntitle Late\n", "bad.txt:25:1: text after the 20 rows of cells"},
    };
    for (const auto &c : cases) {
        std::string error = refusal(c.text);
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
        // The message may quote bytes of a damaged file, and none may reach the output raw. The
        // test holds whether char is signed or not: a high byte is either below ' ' or above '~'.
        // It also rules out a line end, so the message stays on one line.
        for (char ch : error)
            EXPECT_TRUE(ch >= ' ' && ch <= '~') << c.what << ": the message holds a byte that is not printable";
    }
}

TEST(StageFile, CrLfReadsAsLfAndTheLastLineEndIsOptional)
{
    const std::string lf = join(goodRows());
    std::string crlf;
    // Each line end becomes two bytes and all else is copied, so both texts hold the same lines.
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    StageFile a, b, c;
    StageFault fault;
    ASSERT_TRUE(parseStageFile(lf.data(), lf.size(), &a, &fault)) << fault.what;
    ASSERT_TRUE(parseStageFile(crlf.data(), crlf.size(), &b, &fault)) << fault.what;
    // One byte less cuts off just the final line end, leaving the last row with its 20 cells.
    ASSERT_TRUE(parseStageFile(lf.data(), lf.size() - 1, &c, &fault)) << fault.what;
    // The writer uses plain LF and ends the last line, whatever the file read had, so both
    // variants come back as the same text.
    EXPECT_EQ(stageFileText(b), lf);
    EXPECT_EQ(stageFileText(c), lf);
    EXPECT_EQ(a.title, "Test");
    // The file runs from the top of the picture down while cell rows count up from the bottom, so
    // the 'P' of row 9 is found in cell[10][8].
    EXPECT_EQ(a.cell[19 - 9][8], 'P') << "line t of the cells is row 19 - t";
}

TEST(StageFile, WhatIsWrittenReadsBack)
{
    // The author stands before the title here and the writer puts the title first, so this text
    // cannot come back unchanged. The quotes, '&' and angle brackets must pass through without
    // being escaped.
    std::string text = "tremorant-stage 1\nauthor Ana <a@b>\ntitle It's \"mine\" & yours\n";
    for (const std::string &row : goodRows())
        text += row + "\n";
    StageFile stage;
    StageFault fault;
    ASSERT_TRUE(parseStageFile(text.data(), text.size(), &stage, &fault)) << fault.what;
    EXPECT_EQ(stage.author, "Ana <a@b>");
    std::string again = stageFileText(stage);
    // substr drops the header that join puts in front and leaves the 20 rows.
    EXPECT_EQ(again, "tremorant-stage 1\ntitle It's \"mine\" & yours\nauthor Ana <a@b>\n" +
                         join(goodRows()).substr(HEAD.size()));
    StageFile back;
    ASSERT_TRUE(parseStageFile(again.data(), again.size(), &back, &fault)) << fault.what;
    // Once in the writer's own form, a second round of reading and writing must change nothing.
    EXPECT_EQ(stageFileText(back), again);
}

namespace {

// The good island's text with each line changed by edit and head before it.
std::string rewritten(const std::string &head, const std::function<std::string(const std::string &)> &edit)
{
    std::string text = head;
    // The line end is added after the edit, so an edit that appends a carriage return produces a
    // CR LF line.
    for (const std::string &row : goodRows())
        text += edit(row) + "\n";
    return text;
}

// The edit for cases that change only the header.
std::string same(const std::string &line)
{
    return line;
}

} // namespace

// Titles and authors in any script, and what editors leave around the
// lines, are taken; what is written back is the file as this game writes
// it, the texts byte for byte.
TEST(StageFile, TextsInAnyScriptAndWhatEditorsLeaveAreTaken)
{
    // Both are exactly at the limit of 60 characters though they take 240 and 120 bytes, so a
    // limit counted in bytes would refuse them.
    const std::string peaches = repeat("\xf0\x9f\x8d\x91", 60), accents = repeat("\xc3\xa9", 60);
    const std::string joao = "tremorant-stage 1\ntitle Ilha do Jo\xc3\xa3o\nauthor Zo\xc3\xab\n";
    // This is already the form the writer gives: title, author, then bare rows. The cases that add
    // blanks, blank lines, a byte-order mark or CR LF around it must all come back as this text.
    const std::string joaoRows = rewritten(joao, same);
    // An absent author line is expected as an empty author, and the written text then has no
    // author line either. Where blanks are added after the cells, a line is longer than 20
    // characters yet must still read as a row of 20.
    const struct {
        const char *what;
        std::string text;
        std::string title, author;
        std::string written; // the text stageFileText gives back
    } cases[] = {
        {"accented Latin", joaoRows, "Ilha do Jo\xc3\xa3o", "Zo\xc3\xab", joaoRows},
        {"Japanese and Greek",
         rewritten("tremorant-stage 1\ntitle \xe6\x9d\xb1\xe3\x81\xae\xe5\xb3\xb6\nauthor "
                   "\xce\x91\xce\xbb\xce\xad\xce\xbe\xce\xb1\xce\xbd\xce\xb4\xce\xb5\xcf\x81\xce\xbf\xcf\x82\n",
                   same),
         "\xe6\x9d\xb1\xe3\x81\xae\xe5\xb3\xb6",
         "\xce\x91\xce\xbb\xce\xad\xce\xbe\xce\xb1\xce\xbd\xce\xb4\xce\xb5\xcf\x81\xce\xbf\xcf\x82",
         rewritten("tremorant-stage 1\ntitle \xe6\x9d\xb1\xe3\x81\xae\xe5\xb3\xb6\nauthor "
                   "\xce\x91\xce\xbb\xce\xad\xce\xbe\xce\xb1\xce\xbd\xce\xb4\xce\xb5\xcf\x81\xce\xbf\xcf\x82\n",
                   same)},
        {"Arabic, a no-break space and the last code point",
         rewritten("tremorant-stage 1\ntitle \xd8\xac\xd8\xb2\xd9\x8a\xd8\xb1\xd8\xa9\xc2\xa0\xf4\x8f\xbf\xbf\n", same),
         "\xd8\xac\xd8\xb2\xd9\x8a\xd8\xb1\xd8\xa9\xc2\xa0\xf4\x8f\xbf\xbf", "",
         rewritten("tremorant-stage 1\ntitle \xd8\xac\xd8\xb2\xd9\x8a\xd8\xb1\xd8\xa9\xc2\xa0\xf4\x8f\xbf\xbf\n", same)},
        {"60 characters of four bytes and of two",
         rewritten("tremorant-stage 1\ntitle " + peaches + "\nauthor " + accents + "\n", same), peaches, accents,
         rewritten("tremorant-stage 1\ntitle " + peaches + "\nauthor " + accents + "\n", same)},
        {"spaces and tabs at every line end",
         rewritten("tremorant-stage 1  \ntitle Ilha do Jo\xc3\xa3o \t\nauthor Zo\xc3\xab\t\n",
                   [](const std::string &row) { return row + "  "; }),
         "Ilha do Jo\xc3\xa3o", "Zo\xc3\xab", joaoRows},
        {"blank lines between the header lines and the island",
         rewritten("tremorant-stage 1\n\ntitle Ilha do Jo\xc3\xa3o\n \nauthor Zo\xc3\xab\n\n\t\n", same),
         "Ilha do Jo\xc3\xa3o", "Zo\xc3\xab", joaoRows},
        {"blank lines, some with blanks, after the island", joaoRows + "\n  \n\t\n\n", "Ilha do Jo\xc3\xa3o",
         "Zo\xc3\xab", joaoRows},
        {"a byte-order mark", "\xef\xbb\xbf" + joaoRows, "Ilha do Jo\xc3\xa3o", "Zo\xc3\xab", joaoRows},
        {"Notepad: a byte-order mark, CR LF and blanks",
         "\xef\xbb\xbftremorant-stage 1 \r\ntitle Ilha do Jo\xc3\xa3o  \r\n\r\nauthor Zo\xc3\xab\r\n" +
             rewritten("", [](const std::string &row) { return row + " \r"; }),
         "Ilha do Jo\xc3\xa3o", "Zo\xc3\xab", joaoRows},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StageFile stage;
        StageFault fault;
        ASSERT_TRUE(parseStageFile(c.text.data(), c.text.size(), &stage, &fault)) << stageFaultText("good.txt", fault);
        EXPECT_EQ(stage.title, c.title);
        EXPECT_EQ(stage.author, c.author);
        // A byte-order mark or blank lines must not shift the rows, so the player has to be found
        // in the same cell as in the plain file.
        EXPECT_EQ(stage.cell[19 - 9][8], 'P');
        const std::string written = stageFileText(stage);
        EXPECT_EQ(written, c.written);
        StageFile back;
        ASSERT_TRUE(parseStageFile(written.data(), written.size(), &back, &fault)) << fault.what;
        // What the writer gives must itself be a file the reader takes, and writing it again must
        // give the same bytes.
        EXPECT_EQ(stageFileText(back), written);
    }
}

TEST(StageFile, LoadNamesTheFileAndRefusesALargeOneUnread)
{
    TempDir dir;
    // One mebibyte, 256 times the 4096 bytes allowed. The fault concerns the file as a whole, so
    // the message gives its name without a line or column.
    writeFile("big.txt", Bytes(1 << 20, '~'));
    const std::string good = join(goodRows());
    writeFile("good.txt", Bytes(good.begin(), good.end()));
    StageFile stage;
    std::string error;
    EXPECT_FALSE(loadStageFile("big.txt", &stage, &error));
    EXPECT_EQ(error, "big.txt: larger than a stage file can be (4096 bytes)");
    EXPECT_FALSE(loadStageFile("missing.txt", &stage, &error));
    // The text after the name is the system's own for a file that does not exist.
    EXPECT_EQ(error, "missing.txt: No such file or directory");
    // A folder can be opened on some systems, so it needs a message of its own.
    EXPECT_FALSE(loadStageFile(".", &stage, &error));
    EXPECT_EQ(error, ".: a folder, not a stage file");
    EXPECT_TRUE(loadStageFile("good.txt", &stage, &error)) << error;
}

// The data tool compiles each source into the stage map pair that ships in
// data/; the game's reader must see in each source the island that the
// game plays from those maps, cell for cell.
TEST(StageFile, TheNineSourcesGiveTheGridsOfTheNineShippedMaps)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // stageInit looks for the maps by relative name, so the working directory has to be data/
    // while it runs. The sources are therefore given by full path.
    ASSERT_EQ(chdir(PROJECT_SOURCE_DIR_PATH "/data"), 0);
    for (int n = 1; n <= 9; n++) {
        SCOPED_TRACE("stage " + std::to_string(n));
        StageFile source;
        std::string error;
        ASSERT_TRUE(loadStageFile((PROJECT_SOURCE_DIR_PATH "/tools/stages/stage" + std::to_string(n) + ".txt").c_str(),
                                  &source, &error))
            << error;
        // The map loader prints its progress; the capture keeps that out of the test output, and
        // the text is dropped because only the grids matter here.
        testing::internal::CaptureStdout();
        gameStage = n;
        stageInit();
        testing::internal::GetCapturedStdout();
        // Both loads fill the same global grids, so the first result must be copied before the
        // second stageInit overwrites it. The copies are true arrays, so sizeof covers all their
        // cells in memcpy and memcmp.
        int lower[GRID_SIZE][GRID_SIZE], upper[GRID_SIZE][GRID_SIZE];
        memcpy(lower, lowerGrid, sizeof lower);
        memcpy(upper, upperGrid, sizeof upper);
        const float startX = posX, startZ = posZ;
        const int enemies = enemiesAlive;
        // With gameStage at OWN_STAGE, stageInit builds the island from ownStage, so both must be
        // set before the call.
        ownStage = source;
        gameStage = OWN_STAGE;
        testing::internal::CaptureStdout();
        stageInit();
        // This line of output shows that the second load really took the player's own stage and
        // did not read the shipped maps again.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\nYOUR STAGE.....................OK");
        EXPECT_EQ(memcmp(lower, lowerGrid, sizeof lower), 0) << "ground";
        EXPECT_EQ(memcmp(upper, upperGrid, sizeof upper), 0) << "objects";
        // Equal grids do not cover the start positions and the enemy count, which the stage start
        // sets apart from the grids.
        EXPECT_EQ(startX, posX);
        EXPECT_EQ(startZ, posZ);
        EXPECT_EQ(enemies, enemiesAlive);
        // Maps that fail to load leave no enemies, so a count above 0 shows that a real island was
        // compared.
        EXPECT_GT(enemiesAlive, 0);
    }
    // This test has no fixture to reset the globals, so it puts the stage number back itself, and
    // then the working directory, for tests that run later in the same process.
    gameStage = 1;
    ASSERT_EQ(chdir(previous), 0);
}

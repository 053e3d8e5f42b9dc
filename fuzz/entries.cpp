#include "entries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bitmap.h"
#include "records.h"
#include "replay_file.h"
#include "settings.h"
#include "stage.h"
#include "stagefile.h"
#include "state.h"

static uint32_t le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Writes what was read and reads it back: the same info header and pixels
// must return. The writer trusts its caller's header, so the round trip is
// only tried when the info block the header implies fits in the block read.
static void roundTrip(const uint8_t *data, BITMAPINFO *info, unsigned char *bits)
{
    long long infosize = (long long)le32(data + 10) - 14;
    long long bitsize = bitmapPixelBytes(&info->bmiHeader);
    long long written = bitmapInfoBytes(&info->bmiHeader);
    if (written < 0 || written > infosize)
        return;
    if (SaveDIBitmap("roundtrip.bmp", info, bits) != 0)
        abort();
    BITMAPINFO *again = nullptr;
    unsigned char *bitsAgain = LoadDIBitmap("roundtrip.bmp", &again);
    if (!bitsAgain || memcmp(again, info, 40) != 0 || memcmp(bitsAgain, bits, (size_t)bitsize) != 0)
        abort();
    free(again);
    free(bitsAgain);
}

void fuzzBitmap(const uint8_t *data, size_t size)
{
    writeFuzzFile("input.bmp", data, size);
    BITMAPINFO *info = nullptr;
    unsigned char *bits = LoadDIBitmap("input.bmp", &info);
    if (!bits)
        return;
    roundTrip(data, info, bits);
    free(info);
    free(bits);
}

void fuzzStageMaps(const uint8_t *data, size_t size)
{
    writeFuzzFile("lowerGrid1.bmp", data, size);
    writeFuzzFile("upperGrid1.bmp", data, size);
    gameStage = 1;
    stageInit();
}

// One line of printable ASCII, or abort.
static void expectOneLine(const std::string &error)
{
    if (error.empty())
        abort();
    for (char c : error)
        if (c < ' ' || c > '~')
            abort();
}

// A title or an author as the stage reader may take it: no control byte
// (C0, DEL, C1 as C2 80..9F), no byte that UTF-8 never uses, no surrogate
// (ED A0..BF), and no more than four bytes a character.
static bool plainText(const std::string &text)
{
    if (text.size() > 4 * STAGE_TEXT_MAX)
        return false;
    for (size_t k = 0; k < text.size(); k++) {
        unsigned char c = (unsigned char)text[k], next = k + 1 < text.size() ? (unsigned char)text[k + 1] : 0;
        if (c < 0x20 || c == 0x7F || c == 0xC0 || c == 0xC1 || c >= 0xF5)
            return false;
        if ((c == 0xC2 && next >= 0x80 && next <= 0x9F) || (c == 0xED && next >= 0xA0))
            return false;
    }
    return true;
}

void fuzzStageFile(const uint8_t *data, size_t size)
{
    writeFuzzFile("input.txt", data, size);
    StageFile stage;
    std::string error;
    if (!loadStageFile("input.txt", &stage, &error)) {
        if (error.rfind("input.txt:", 0) != 0)
            abort();
        expectOneLine(error);
        return;
    }
    if (!plainText(stage.title) || !plainText(stage.author))
        abort();
    std::string text = stageFileText(stage);
    StageFile again;
    StageFault fault;
    if (!parseStageFile(text.data(), text.size(), &again, &fault) || stageFileText(again) != text)
        abort();
    ownStage = stage;
    gameStage = OWN_STAGE;
    stageInit();
    if (enemiesAlive < 1 || enemiesAlive > 4)
        abort();
    gameStage = 1;
}

void fuzzKept(const uint8_t *data, size_t size)
{
    const char *text = (const char *)data;
    const StageFile island = ownStage;
    for (int stage : {1, OWN_STAGE}) {
        int frames = 0;
        std::string error;
        if (!readKeptRun(text, size, stage, island, &frames, &error)) {
            expectOneLine(error);
            continue;
        }
        Replay run;
        if (frames <= 0 || !parseReplay(text, size, &run, &error) || replayText(run).empty())
            abort();
    }
    Settings settings;
    std::string error;
    if (!parseSettings(text, size, &settings, &error)) {
        expectOneLine(error);
        return;
    }
    const std::string written = settingsText(settings);
    Settings again;
    if (!parseSettings(written.data(), written.size(), &again, &error) || settingsText(again) != written)
        abort();
}

void fuzzReplay(const uint8_t *data, size_t size)
{
    writeFuzzFile("input.replay", data, size);
    Replay replay;
    std::string error;
    if (!loadReplay("input.replay", &replay, &error)) {
        expectOneLine(error);
        return;
    }
    std::string text = replayText(replay);
    Replay again;
    if (!parseReplay(text.data(), text.size(), &again, &error) || replayText(again) != text)
        abort();
}

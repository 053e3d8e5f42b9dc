/*
 * Loads the kept best run of each stage from the user folder into a table of frame counts and
 * replaces a stage's file when a faster win arrives. recordsOpen fills the table,
 * recordsStageBegins copies one entry to bestRunFrames, and keepStageRun writes the file before it
 * changes the entry. A file passes readKeptFile for its bytes and parseKeptRun for its meaning;
 * failing either while the table is filled leads to setKeptFileAside. The own stage's path is
 * derived from ownStage, so gameStage and ownStage must be set before recordsOpen.
 */
#include "records.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform.h"
#include "stage.h"

int bestRunFrames = 0;
int wonRunFrames = 0;
std::string wonRunText;
int wonRunStage = 0;
int wonRunCount = 0;

namespace {

std::string folder;
bool keeping = false;
// The kept best of each stage in frames, 0 when none; [0] is ownStage's.
int kept[10] = {};
// Stages whose kept file could not be used nor set aside: no best run is
// written over it in this run.
bool leftAsItIs[10] = {};

// Guards the index of kept and leftAsItIs, which have ten entries each.
bool validStage(int stage)
{
    return stage >= 0 && stage <= 9;
}

// FNV-1a, 64 bits, over the island's cells row by row: the same island
// gives the same name whatever its title, author or line ends.
std::string islandDigest(const StageFile &island)
{
    uint64_t hash = 14695981039346656037ull;
    for (int row = 0; row < GRID_SIZE; row++)
        for (int column = 0; column < GRID_SIZE; column++) {
            // The cast keeps a cell to its low eight bits. A negative char would be sign-extended
            // and flip the upper bits too, giving another file name where char is signed.
            hash ^= (unsigned char)island.cell[row][column];
            hash *= 1099511628211ull;
        }
    // Sixteen digits and the terminator; the zero padding keeps every digest the same length.
    char hex[17];
    snprintf(hex, sizeof hex, "%016llx", (unsigned long long)hash);
    return hex;
}

std::string bestRunPath(int stage)
{
    return (std::filesystem::path(folder) / bestRunName(stage, ownStage)).string();
}

// The kept best of a stage, read from its file; a file that is there and
// cannot be used is set aside.
int readBest(int stage)
{
    const std::string path = bestRunPath(stage);
    std::string text, error;
    bool missing = false;
    int frames = 0;
    if (!readKeptFile(path, KEPT_FILE_MAX_BYTES, &text, &missing, &error)) {
        // A missing file only means that there is no record yet. The mark is set only when the
        // rename failed too, so a stage whose bad file was moved away can keep its next win.
        if (!missing)
            leftAsItIs[stage] = !setKeptFileAside(path, error);
        return 0;
    }
    if (!readKeptRun(text.data(), text.size(), stage, ownStage, &frames, &error)) {
        leftAsItIs[stage] = !setKeptFileAside(path, error);
        return 0;
    }
    return frames;
}

void stopKeeping(const std::string &path, const std::string &why)
{
    // The precisions cap what a long path or message can put on the line.
    fprintf(stderr, "tremorant: %.300s: %.200s; nothing more is kept in this run\n", path.c_str(), why.c_str());
    keeping = false;
}

} // namespace

std::string recordTimeText(int frames)
{
    // Adding half the divisor rounds to the nearest: 312 frames give (31200 + 39) / 79 = 395,
    // shown as "3.95". The product is formed in long long so that it cannot overflow an int.
    const long long hundredths = ((long long)frames * 100 + FRAMES_PER_SECOND / 2) / FRAMES_PER_SECOND;
    char text[32];
    snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    return text;
}

std::string bestRunName(int stage, const StageFile &island)
{
    if (stage == OWN_STAGE)
        return "best/own-" + islandDigest(island) + ".replay";
    return "best/stage" + std::to_string(stage) + ".replay";
}

bool readKeptFile(const std::string &path, size_t limit, std::string *text, bool *missing, std::string *error)
{
    std::error_code code;
    // With an error code the call reports trouble through the status instead of throwing. Only
    // not_found counts as missing; other failures go on to fopen and are reported there.
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    *missing = status.type() == std::filesystem::file_type::not_found;
    if (*missing)
        return false;
    if (status.type() == std::filesystem::file_type::directory) {
        *error = "a folder, not a file";
        return false;
    }
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) {
        *error = "cannot be opened";
        return false;
    }
    // Read one byte past the limit, so that a larger file is told apart
    // whether or not the system gives its size.
    text->assign(limit + 1, '\0');
    const size_t used = fread(&(*text)[0], 1, limit + 1, file);
    const bool failed = ferror(file) != 0;
    fclose(file);
    // On a refusal for size or a read error, *text still holds what was read, so callers use it
    // only after true.
    text->resize(used);
    if (failed)
        *error = "cannot be read";
    else if (used > limit)
        *error = "larger than " + std::to_string(limit) + " bytes";
    return !failed && used <= limit;
}

bool setKeptFileAside(const std::string &path, const std::string &why)
{
    std::error_code code;
    for (int n = 1; n <= 99; n++) {
        const std::string aside = path + ".unreadable" + (n > 1 ? "-" + std::to_string(n) : "");
        // symlink_status does not follow links, so a link that leads nowhere still counts as a
        // taken name. The names tried are path.unreadable, then path.unreadable-2 up to
        // path.unreadable-99.
        if (std::filesystem::symlink_status(aside, code).type() != std::filesystem::file_type::not_found)
            continue;
        std::filesystem::rename(path, aside, code);
        if (code)
            break;
        fprintf(stderr, "tremorant: %.300s: %.200s; set aside as %.300s\n", path.c_str(), why.c_str(),
                std::filesystem::path(aside).filename().string().c_str());
        return true;
    }
    fprintf(stderr, "tremorant: %.300s: %.200s; it cannot be set aside and is left as it is\n", path.c_str(),
            why.c_str());
    return false;
}

bool readKeptRun(const char *text, size_t size, int stage, const StageFile &island, int *frames,
                 std::string *error)
{
    Replay run;
    return parseKeptRun(text, size, stage, island, &run, frames, error);
}

bool parseKeptRun(const char *text, size_t size, int stage, const StageFile &island, Replay *out, int *frames,
                  std::string *error)
{
    Replay &run = *out;
    if (!parseReplay(text, size, &run, error))
        return false;
    if (!run.alone || run.stages.size() != 1) {
        *error = "not a stage on its own (a replay of version " + std::to_string(REPLAY_ALONE_VERSION) + ")";
        return false;
    }
    const ReplayStage &kept = run.stages.front();
    // Every own island is stage 0, so the number cannot tell two of them apart and the islands are
    // compared as well.
    if (kept.stage != stage || (stage == OWN_STAGE && !sameIsland(run.island, island))) {
        *error = "a run of another stage";
        return false;
    }
    if (!kept.won) {
        *error = "a lost run";
        return false;
    }
    *frames = kept.decided;
    return true;
}

void recordsOpen(const std::string &where)
{
    // Clears the times and marks of a folder opened earlier, also when the new one is empty and
    // nothing will be kept.
    recordsClose();
    folder = where;
    if (folder.empty()) {
        fprintf(stderr, "tremorant: the system names no folder for the player's files; nothing is kept\n");
        return;
    }
    keeping = true;
    for (int stage = 1; stage <= 9; stage++)
        kept[stage] = readBest(stage);
    // The own stage has a file to look for only when the game was started on it; otherwise its
    // entry stays 0.
    kept[OWN_STAGE] = gameStage == OWN_STAGE ? readBest(OWN_STAGE) : 0;
}

void recordsClose()
{
    folder.clear();
    keeping = false;
    for (int &frames : kept)
        frames = 0;
    for (bool &left : leftAsItIs)
        left = false;
}

bool recordsKeeping()
{
    return keeping;
}

int keptBestFrames(int stage)
{
    return keeping && validStage(stage) ? kept[stage] : 0;
}

bool keptBestRun(int stage, std::string *text, Replay *run)
{
    std::string error;
    bool missing = false;
    int frames = 0;
    // The table is asked first, so no file is touched for a stage without a record or once keeping
    // has stopped. The file is read and checked anew at each call, since it may have changed since
    // recordsOpen.
    return keptBestFrames(stage) != 0 &&
           readKeptFile(bestRunPath(stage), KEPT_FILE_MAX_BYTES, text, &missing, &error) &&
           parseKeptRun(text->data(), text->size(), stage, ownStage, run, &frames, &error);
}

std::string keptBestRunText(int stage)
{
    std::string text;
    Replay run;
    return keptBestRun(stage, &text, &run) ? text : "";
}

void setKeptBestAside(int stage, const std::string &why)
{
    if (keptBestFrames(stage) == 0)
        return;
    // The entry is cleared even if the rename fails; leftAsItIs then stops the next win from being
    // written over the file.
    leftAsItIs[stage] = !setKeptFileAside(bestRunPath(stage), why);
    kept[stage] = 0;
    bestRunFrames = 0;
}

void recordsStageBegins(int stage)
{
    bestRunFrames = keptBestFrames(stage);
    wonRunFrames = 0;
}

void keepStageRun(unsigned seed, const ReplayStart &start, const ReplayStage &stage)
{
    // A count of 0 stands for no record in the table, so a win without a known deciding frame is
    // not taken.
    if (!stage.won || stage.decided <= 0 || !validStage(stage.stage))
        return;
    Replay run;
    run.seed = seed;
    run.alone = true;
    run.start = start;
    run.hasIsland = stage.stage == OWN_STAGE;
    if (run.hasIsland)
        run.island = ownStage;
    run.stages.push_back(stage);
    // Set before the test for keeping, so the last win can be offered even when nothing is
    // written.
    wonRunText = replayText(run);
    wonRunStage = stage.stage;
    wonRunCount++;
    // A tie leaves the older run in place: against a kept 316, a win in 316 frames changes nothing
    // and one in 315 is written.
    if (!keeping || leftAsItIs[stage.stage] || (kept[stage.stage] != 0 && kept[stage.stage] <= stage.decided))
        return;
    const std::string path = bestRunPath(stage.stage);
    std::string error;
    // The folder is made by the first thing kept, not by a start-up.
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    if (made) {
        stopKeeping(std::filesystem::path(path).parent_path().string(), made.message());
        return;
    }
    if (!platformWriteWhole(path, wonRunText, &error)) {
        stopKeeping(path, error);
        return;
    }
    // Reached only after a complete write, so the table does not claim a time that the file lacks.
    kept[stage.stage] = stage.decided;
}

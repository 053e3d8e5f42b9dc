/*
 * Chooses one of four jobs from the arguments: checking stage files, writing icons, tabling sound
 * levels or generating a whole data folder. Generation reads every source before it writes
 * anything, so a bad source leaves the output folder as it was. The status is 0 on success, 1 when
 * a source is bad or the solutions fail, and 2 for wrong usage, a missing output folder or another
 * failed write.
 */
#include "makedata.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "icon.h"
#include "models.h"
#include "solutions.h"
#include "sounds.h"
#include "stages.h"
#include "synth.h"
#include "textures.h"

namespace {

const char USAGE[] = "usage: makedata STAGES_DIR SOUNDS_DIR OUT_DIR\n"
                     "       makedata --check STAGE_FILE...\n"
                     "       makedata --icons OUT_DIR\n"
                     "       makedata --levels SOUNDS_DIR\n";

// Reads every file; reports each bad one. Returns whether all were good.
template <typename Source>
bool readAll(const std::vector<std::string> &paths, std::vector<Source> &sources,
             bool (*read)(const std::string &, Source &, std::string &), std::ostream &err)
{
    // A bad file does not stop the loop, so one run reports them all. sources[n] belongs to
    // paths[n], which the callers rely on when they index by stage or sound.
    bool good = true;
    sources.resize(paths.size());
    for (size_t n = 0; n < paths.size(); n++) {
        std::string error;
        if (!read(paths[n], sources[n], error)) {
            err << error << "\n";
            good = false;
        }
    }
    return good;
}

bool isDirectory(const std::string &path)
{
    struct stat st;
    // stat follows links, so a link to a folder passes; a path that does not exist fails.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> stagePaths(const std::string &dir)
{
    std::vector<std::string> paths;
    // Files are numbered from 1, so stage n ends up at index n - 1.
    for (int n = 1; n <= STAGE_COUNT; n++)
        paths.push_back(dir + "/stage" + std::to_string(n) + ".txt");
    return paths;
}

std::vector<std::string> soundPaths(const std::string &dir)
{
    std::vector<std::string> paths;
    // Keeps the order of SOUND_NAMES, by which levels() pairs each sound with its name.
    for (const char *name : SOUND_NAMES)
        paths.push_back(dir + "/" + name + ".txt");
    return paths;
}

int generate(const std::string &stagesDir, const std::string &soundsDir, const std::string &outDir, std::ostream &out,
             std::ostream &err)
{
    std::vector<StageFile> stages;
    std::vector<Sound> sounds;
    // The result is kept instead of returning at once, so that errors in the sounds are reported
    // in the same run. For the same reason readAll stands first in the condition below, where the
    // || cannot skip it.
    bool stagesGood = readAll(stagePaths(stagesDir), stages, readStage, err);
    if (!readAll(soundPaths(soundsDir), sounds, readSound, err) || !stagesGood)
        return 1;
    if (!isDirectory(outDir)) {
        err << outDir << ": no such folder\n";
        return 2;
    }
    std::string error;
    for (int n = 1; n <= STAGE_COUNT; n++) {
        if (!writeStageMaps(outDir, n, stages[n - 1], error)) {
            err << error << "\n";
            return 2;
        }
    }
    // The icons go to data/ too, where the game gives them to its window.
    if (!writeWorldTextures(outDir, error) || !writeModels(outDir, error) || !writeSounds(outDir, sounds, error) ||
        !writeIcons(outDir, error)) {
        // The || chain stops at the first writer that fails, so error holds that one's message and
        // the later writers have not run.
        err << error << "\n";
        return 2;
    }
    // A failure here gives status 1, unlike the failed writes above.
    if (!writeSolutions(outDir, STAGE_COUNT, error)) {
        err << error << "\n";
        return 1;
    }
    out << "makedata: " << STAGE_COUNT << " stages with their solutions, 8 textures, 5 models, " << SOUND_COUNT
        << " sound clips and " << sizeof ICON_SIZES / sizeof ICON_SIZES[0] << " icons written to " << outDir << "\n";
    return 0;
}

// Each clip's loudness and loudest sample as synthesised, a table row each.
int levels(const std::string &soundsDir, std::ostream &out, std::ostream &err)
{
    std::vector<Sound> sounds;
    if (!readAll(soundPaths(soundsDir), sounds, readSound, err))
        return 1;
    out << "| clip | measured over | loudness, LUFS | loudest sample, dBFS |\n|---|---|---|---|\n";
    for (int n = 0; n < SOUND_COUNT; n++) {
        std::vector<float> samples = synthesise(sounds[n]);
        float loudest = 0;
        // The size of the sample counts, whichever its sign: -0.5 is as loud as 0.5, and either
        // reads -6.0 dBFS.
        for (float s : samples)
            loudest = std::max(loudest, std::fabs(s));
        char row[200];
        // The floor of 1e-6 keeps the logarithm finite, so an all-silent clip shows -120.0 as its
        // loudest sample.
        snprintf(row, sizeof row, "| %s | %s | %.1f | %.1f |\n", SOUND_NAMES[n],
                 sounds[n].loop ? "the whole loop" : "its loudest 400 ms", loudnessOf(sounds[n], samples),
                 20 * std::log10(std::max(loudest, 1e-6f)));
        out << row;
    }
    return 0;
}

} // namespace

int runMakedata(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    // Needs at least one file; --check alone falls through to the usage text.
    if (args.size() >= 2 && args[0] == "--check") {
        std::vector<StageFile> stages;
        return readAll(std::vector<std::string>(args.begin() + 1, args.end()), stages, readStage, err) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "--icons") {
        std::string error;
        if (!isDirectory(args[1]) || !writeIcons(args[1], error)) {
            // error is still empty when the folder test failed, since writeIcons was then not
            // called, and the message is made here instead.
            err << (error.empty() ? args[1] + ": no such folder" : error) << "\n";
            return 2;
        }
        out << "makedata: " << sizeof ICON_SIZES / sizeof ICON_SIZES[0] << " icons written to " << args[1] << "\n";
        return 0;
    }
    if (args.size() == 2 && args[0] == "--levels")
        return levels(args[1], out, err);
    // A first argument with a leading dash is taken for a mistyped option and gets the usage text;
    // a folder with such a name can be given as ./-name.
    if (args.size() == 3 && args[0].compare(0, 1, "-") != 0)
        return generate(args[0], args[1], args[2], out, err);
    err << USAGE;
    return 2;
}

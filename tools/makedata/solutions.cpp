/*
 * Has proveStage play the stages and saves the text of each win as a replay. The replay names are
 * relative, so writeSolutions makes `dir` the process's current folder, runs solveAll there and
 * then goes back, even after a failure. The first stage that fails ends the run, and replays
 * already written stay.
 */
#include "solutions.h"

#include <cstdio>
#include <unistd.h>

#include "prove.h"

namespace {

bool writeText(const std::string &path, const std::string &text)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    bool written = fwrite(text.data(), 1, text.size(), fp) == text.size();
    // fclose comes first, so the file is closed even after a short write.
    return fclose(fp) == 0 && written;
}

bool solveAll(int count, std::string &error)
{
    for (int n = 1; n <= count; n++) {
        std::string text;
        int frames = 0;
        if (proveStage(n, &text, &frames) == 0) {
            error = "stage " + std::to_string(n) + ": the autoplayer won with none of " +
                    std::to_string(PROVE_SEEDS) + " seeds";
            return false;
        }
        std::string name = "solution" + std::to_string(n) + ".replay";
        if (!writeText(name, text)) {
            error = name + ": cannot be written";
            return false;
        }
    }
    return true;
}

} // namespace

bool writeSolutions(const std::string &dir, int count, std::string &error)
{
    char previous[4096];
    if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0) {
        error = dir + ": cannot work in this folder";
        return false;
    }
    bool solved = solveAll(count, error);
    // An earlier error keeps its message.
    if (chdir(previous) != 0 && solved) {
        error = std::string(previous) + ": cannot return to this folder";
        return false;
    }
    return solved;
}

// The sound checks of one replay on recordings made elsewhere (the Windows
// build under wine, the web page): prints what it found, and ends with
// status 1 when a check fails. RATIO is how much louder the drowning must
// be on its side, 2 when not given.
//   soundcheck <full.wav> <half.wav> <mute.wav> <data folder> <replay> left|right [RATIO]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound_check.h"

int main(int argc, char **argv)
{
    double ratio = 2;
    char *end = nullptr;
    if (argc == 8)
        ratio = strtod(argv[7], &end);
    if ((argc != 7 && argc != 8) || (strcmp(argv[6], "left") != 0 && strcmp(argv[6], "right") != 0) ||
        (argc == 8 && (end == argv[7] || *end != '\0' || !(ratio >= 1)))) {
        fprintf(stderr, "usage: soundcheck <full.wav> <half.wav> <mute.wav> <data folder> <replay> left|right "
                        "[RATIO >= 1]\n");
        return 2;
    }
    SoundVerdict v =
        checkReplaySound(argv[1], argv[2], argv[3], argv[4], argv[5], strcmp(argv[6], "left") == 0, ratio);
    fputs(v.report.c_str(), stdout);
    for (const std::string &failure : v.failures)
        fprintf(stderr, "soundcheck: %s%s", failure.c_str(), failure.back() == '\n' ? "" : "\n");
    return v.failures.empty() ? 0 : 1;
}
